; Program text: the tokenizer (typed line -> stored form) and LIST.

; Tokenize the line at HL in place (00h-terminated). Keywords and operators
; outside quotes, REM and DATA become one-byte tokens; everything else is
; kept as typed, letters upper-cased. "?" becomes PRINT, "'" becomes
; ":" REM "'", and ELSE gets a ":" in front of it.
; Out: HL = start, BC = length including the 00h.
; C holds the mode: bit 0 inside quotes, bit 1 DATA, bit 2 REM.
B_CRUNCH:
        PUSH HL
        LD D,H
        LD E,L
        LD C,0
_loop:
        LD A,(HL)
        OR A
        JP Z,_end
        BIT 2,C
        JR NZ,_copy             ; REM: the rest of the line as typed
        CP 22h
        JR NZ,_noquote
        LD A,C
        XOR 1
        LD C,A
        LD A,22h
        JR _copy
_noquote:
        BIT 0,C
        JR NZ,_copy
        BIT 1,C
        JR Z,_code
        CP ':'                  ; DATA runs to the end of the statement
        JR NZ,_copy
        RES 1,C
        JR _copy
_code:
        CP 'a'
        JR C,_upper
        CP 'z'+1
        JR NC,_upper
        SUB 20h
        LD (HL),A
_upper:
        CP ' '
        JR Z,_copy
        CP '?'
        JR NZ,_noprint
        LD A,TK_PRINT
        JR _copy
_noprint:
        CP 27h
        JR Z,_apos
        CP '0'
        JR C,_keyword
        CP '9'+1
        JR C,_copy              ; digits stay as text
_keyword:
        CALL B_MATCHKW
        JR C,_copyhl            ; no keyword here
        CP TK_ELSE
        JR NZ,_notelse
        DEC DE                  ; ELSE is stored as ":" ELSE
        LD A,(DE)
        INC DE
        CP ':'
        LD A,TK_ELSE
        JR Z,_store
        LD A,':'
        LD (DE),A
        INC DE
        LD A,TK_ELSE
        JR _store
_notelse:
        CP TK_REM
        JR NZ,_notrem
        SET 2,C
_notrem:
        CP TK_DATA
        JR NZ,_store
        SET 1,C
_store:
        LD (DE),A
        INC DE
        JR _loop
_copyhl:
        LD A,(HL)
_copy:
        LD (DE),A
        INC DE
        INC HL
        JR _loop
_apos:
        ; ":" REM "'" takes three bytes for one: move the rest up two first
        PUSH DE
        PUSH HL
        XOR A
        LD B,A
_find:
        INC HL
        INC B
        CP (HL)
        JR NZ,_find
        LD D,H
        LD E,L
        INC DE
        INC DE
        LD C,B
        LD B,0
        LDDR
        POP HL
        INC HL
        INC HL
        INC HL                  ; past the moved apostrophe
        POP DE
        LD A,':'
        LD (DE),A
        INC DE
        LD A,TK_REM
        LD (DE),A
        INC DE
        LD A,TK_APOS
        LD (DE),A
        INC DE
        LD C,4                  ; REM mode
        JP _loop
_end:
        LD (DE),A
        INC DE
        EX DE,HL
        POP DE
        OR A
        SBC HL,DE
        LD B,H
        LD C,L
        EX DE,HL
        RET

; Match a keyword at HL. On a match: CY clear, A = token, HL past the
; keyword. Otherwise CY set, HL unchanged. BC and DE kept.
B_MATCHKW:
        PUSH DE
        PUSH BC
        LD A,(HL)
        CALL B_ISALPHA
        JR NC,_op
        SUB 'A'
        ADD A,A
        LD E,A
        LD D,0
        PUSH HL
        LD HL,B_KWLETTER
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)               ; DE = the keywords with this first letter
        POP HL
_entry:
        LD A,(DE)
        OR A
        JR Z,_none
        PUSH HL
        INC HL
_char:
        LD A,(HL)
        CP 'a'
        JR C,_cmp
        CP 'z'+1
        JR NC,_cmp
        SUB 20h
_cmp:
        LD C,A
        LD A,(DE)
        AND 7Fh
        CP C
        JR NZ,_fail
        LD A,(DE)
        INC DE
        INC HL
        RLA
        JR NC,_char
        POP AF                  ; matched: drop the saved start
        LD A,(DE)
        POP BC
        POP DE
        OR A
        RET
_fail:
        LD A,(DE)
        INC DE
        RLA
        JR NC,_fail
        INC DE                  ; past the token
        POP HL
        JR _entry
_op:
        LD DE,B_KWOPS
        LD C,A
_opnext:
        LD A,(DE)
        OR A
        JR Z,_none
        INC DE
        CP C
        LD A,(DE)
        INC DE
        JR NZ,_opnext
        INC HL
        POP BC
        POP DE
        OR A
        RET
_none:
        POP BC
        POP DE
        SCF
        RET

; Print the keyword of token A.
B_PRTKW:
        PUSH HL
        PUSH BC
        PUSH DE
        LD C,A
        CP TK_APOS
        LD A,27h
        JR Z,_one
        LD HL,B_KWOPS
_op:
        LD A,(HL)
        OR A
        JR Z,_letters
        INC HL
        LD B,A
        LD A,(HL)
        INC HL
        CP C
        LD A,B
        JR NZ,_op
_one:
        CALL B_OUTCH
        JR _done
_letters:
        LD B,'A'
        LD HL,B_KW_A            ; the groups follow each other from A to Z
_group:
        LD A,(HL)
        OR A
        JR NZ,_entry
        INC HL
        INC B
        LD A,B
        CP 'Z'+1
        JR Z,_done
        JR _group
_entry:
        LD D,H
        LD E,L
_skip:
        LD A,(HL)
        INC HL
        RLA
        JR NC,_skip
        LD A,(HL)
        INC HL
        CP C
        JR NZ,_group
        LD A,B
        CALL B_OUTCH
_print:
        LD A,(DE)
        INC DE
        PUSH AF
        AND 7Fh
        CALL B_OUTCH
        POP AF
        RLA
        JR NC,_print
_done:
        POP DE
        POP BC
        POP HL
        RET

; LIST [a][-[b]]
B_LIST:
        LD BC,0
        LD DE,0FFFFh
        JR Z,_go
        JR NC,_dash
        CALL B_LINGET
        LD B,D
        LD C,E
        CALL B_CHRGOT
        JR Z,_go                ; one line
_dash:
        CP TK_MINUS
        JP NZ,B_SNERR
        LD DE,0FFFFh
        CALL B_CHRGET
        JR Z,_go
        PUSH BC
        CALL B_LINGET
        POP BC
_go:
        LD (B_TMPTXT),HL
        LD (B_FORLIM),DE
        LD D,B
        LD E,C
        CALL B_FNDLIN
        LD H,B
        LD L,C
_line:
        LD A,(HL)
        INC HL
        OR (HL)
        DEC HL
        JR Z,_done
        PUSH HL
        INC HL
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD HL,(B_FORLIM)
        CALL B_CPHLDE
        POP HL
        JR C,_done              ; past the last line asked for
        CALL B_LISTLINE
        CALL B_BRKTEST
        JR Z,_line
_done:
        LD HL,(B_TMPTXT)
        JP B_CHRGOT

; List the line at HL; HL = the next line's address afterwards.
B_LISTLINE:
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        PUSH DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        PUSH HL
        EX DE,HL
        CALL B_PRTUNS
        LD A,' '
        CALL B_OUTCH
        POP HL
        LD C,0                  ; bit 0: inside quotes
_char:
        LD A,(HL)
        INC HL
        OR A
        JR Z,_end
        BIT 0,C
        JR NZ,_quoted
        CP 22h
        JR Z,_quoted
        CP ':'
        JR NZ,_nocolon
        LD A,(HL)
        CP TK_ELSE              ; the ":" stored before ELSE is not shown
        JR Z,_char
        CP TK_REM               ; nor the ":" REM stored for "'"
        LD A,':'
        JR NZ,_raw
        INC HL
        LD A,(HL)
        DEC HL
        CP TK_APOS
        LD A,':'
        JR NZ,_raw
        INC HL
        JR _char
_nocolon:
        CP 80h
        JR C,_raw
        CALL B_PRTKW
        JR _char
_quoted:
        CP 22h
        JR NZ,_raw
        INC C
_raw:
        CALL B_OUTCH
        JR _char
_end:
        CALL B_CRLF
        POP HL
        RET

; Keywords grouped by first letter, in token order within each group (so a
; keyword that begins another longer one comes after it): the characters after
; the first, the last with bit 7 set, then the token. 00h ends a group.
B_KWLETTER:
        DW B_KW_A
        DW B_KW_B
        DW B_KW_C
        DW B_KW_D
        DW B_KW_E
        DW B_KW_F
        DW B_KW_G
        DW B_KW_H
        DW B_KW_I
        DW B_KW_J
        DW B_KW_K
        DW B_KW_L
        DW B_KW_M
        DW B_KW_N
        DW B_KW_O
        DW B_KW_P
        DW B_KW_Q
        DW B_KW_R
        DW B_KW_S
        DW B_KW_T
        DW B_KW_U
        DW B_KW_V
        DW B_KW_W
        DW B_KW_X
        DW B_KW_Y
        DW B_KW_Z
B_KW_A:
        DB 055h,054h,0CFh,0B7h                      ; AUTO
        DB 04Eh,0C4h,0D2h                           ; AND
        DB 042h,0D3h,0D9h                           ; ABS
        DB 054h,0CEh,0E4h                           ; ATN
        DB 053h,0C3h,0F6h                           ; ASC
        DB 0
B_KW_B:
        DB 0
B_KW_C:
        DB 04Ch,0D3h,084h                           ; CLS
        DB 04Dh,0C4h,085h                           ; CMD
        DB 04Ch,04Fh,053h,0C5h,0A6h                 ; CLOSE
        DB 04Fh,04Eh,0D4h,0B3h                      ; CONT
        DB 04Ch,045h,041h,0D2h,0B8h                 ; CLEAR
        DB 04Ch,04Fh,041h,0C4h,0B9h                 ; CLOAD
        DB 053h,041h,056h,0C5h,0BAh                 ; CSAVE
        DB 04Fh,0D3h,0E1h                           ; COS
        DB 056h,0C9h,0E6h                           ; CVI
        DB 056h,0D3h,0E7h                           ; CVS
        DB 056h,0C4h,0E8h                           ; CVD
        DB 049h,04Eh,0D4h,0EFh                      ; CINT
        DB 053h,04Eh,0C7h,0F0h                      ; CSNG
        DB 044h,042h,0CCh,0F1h                      ; CDBL
        DB 048h,052h,0A4h,0F7h                      ; CHR$
        DB 0
B_KW_D:
        DB 041h,054h,0C1h,088h                      ; DATA
        DB 049h,0CDh,08Ah                           ; DIM
        DB 045h,046h,053h,054h,0D2h,098h            ; DEFSTR
        DB 045h,046h,049h,04Eh,0D4h,099h            ; DEFINT
        DB 045h,046h,053h,04Eh,0C7h,09Ah            ; DEFSNG
        DB 045h,046h,044h,042h,0CCh,09Bh            ; DEFDBL
        DB 045h,0C6h,0B0h                           ; DEF
        DB 045h,04Ch,045h,054h,0C5h,0B6h            ; DELETE
        DB 0
B_KW_E:
        DB 04Eh,0C4h,080h                           ; END
        DB 04Ch,053h,0C5h,095h                      ; ELSE
        DB 044h,049h,0D4h,09Dh                      ; EDIT
        DB 052h,052h,04Fh,0D2h,09Eh                 ; ERROR
        DB 052h,0CCh,0C2h                           ; ERL
        DB 052h,0D2h,0C3h                           ; ERR
        DB 058h,0D0h,0E0h                           ; EXP
        DB 04Fh,0C6h,0E9h                           ; EOF
        DB 0
B_KW_F:
        DB 04Fh,0D2h,081h                           ; FOR
        DB 049h,045h,04Ch,0C4h,0A3h                 ; FIELD
        DB 0CEh,0BEh                                ; FN
        DB 052h,0C5h,0DAh                           ; FRE
        DB 049h,0D8h,0F2h                           ; FIX
        DB 0
B_KW_G:
        DB 04Fh,054h,0CFh,08Dh                      ; GOTO
        DB 04Fh,053h,055h,0C2h,091h                 ; GOSUB
        DB 045h,0D4h,0A4h                           ; GET
        DB 0
B_KW_H:
        DB 0
B_KW_I:
        DB 04Eh,050h,055h,0D4h,089h                 ; INPUT
        DB 0C6h,08Fh                                ; IF
        DB 04Eh,053h,054h,0D2h,0C5h                 ; INSTR
        DB 04Eh,04Bh,045h,059h,0A4h,0C9h            ; INKEY$
        DB 04Eh,0D4h,0D8h                           ; INT
        DB 04Eh,0D0h,0DBh                           ; INP
        DB 0
B_KW_J:
        DB 0
B_KW_K:
        DB 049h,04Ch,0CCh,0AAh                      ; KILL
        DB 0
B_KW_L:
        DB 045h,0D4h,08Ch                           ; LET
        DB 049h,04Eh,0C5h,09Ch                      ; LINE
        DB 04Fh,041h,0C4h,0A7h                      ; LOAD
        DB 053h,045h,0D4h,0ABh                      ; LSET
        DB 050h,052h,049h,04Eh,0D4h,0AFh            ; LPRINT
        DB 049h,053h,0D4h,0B4h                      ; LIST
        DB 04Ch,049h,053h,0D4h,0B5h                 ; LLIST
        DB 04Fh,0C7h,0DFh                           ; LOG
        DB 04Fh,0C3h,0EAh                           ; LOC
        DB 04Fh,0C6h,0EBh                           ; LOF
        DB 045h,0CEh,0F3h                           ; LEN
        DB 045h,046h,054h,0A4h,0F8h                 ; LEFT$
        DB 0
B_KW_M:
        DB 045h,052h,047h,0C5h,0A8h                 ; MERGE
        DB 045h,0CDh,0C8h                           ; MEM
        DB 04Bh,049h,0A4h,0ECh                      ; MKI$
        DB 04Bh,053h,0A4h,0EDh                      ; MKS$
        DB 04Bh,044h,0A4h,0EEh                      ; MKD$
        DB 049h,044h,0A4h,0FAh                      ; MID$
        DB 0
B_KW_N:
        DB 045h,058h,0D4h,087h                      ; NEXT
        DB 041h,04Dh,0C5h,0A9h                      ; NAME
        DB 045h,0D7h,0BBh                           ; NEW
        DB 04Fh,0D4h,0CBh                           ; NOT
        DB 0
B_KW_O:
        DB 055h,0D4h,0A0h                           ; OUT
        DB 0CEh,0A1h                                ; ON
        DB 050h,045h,0CEh,0A2h                      ; OPEN
        DB 0D2h,0D3h                                ; OR
        DB 0
B_KW_P:
        DB 055h,0D4h,0A5h                           ; PUT
        DB 04Fh,04Bh,0C5h,0B1h                      ; POKE
        DB 052h,049h,04Eh,0D4h,0B2h                 ; PRINT
        DB 04Fh,049h,04Eh,0D4h,0C6h                 ; POINT
        DB 04Fh,0D3h,0DCh                           ; POS
        DB 045h,045h,0CBh,0E5h                      ; PEEK
        DB 0
B_KW_Q:
        DB 0
B_KW_R:
        DB 045h,053h,045h,0D4h,082h                 ; RESET
        DB 041h,04Eh,044h,04Fh,0CDh,086h            ; RANDOM
        DB 045h,041h,0C4h,08Bh                      ; READ
        DB 055h,0CEh,08Eh                           ; RUN
        DB 045h,053h,054h,04Fh,052h,0C5h,090h       ; RESTORE
        DB 045h,054h,055h,052h,0CEh,092h            ; RETURN
        DB 045h,0CDh,093h                           ; REM
        DB 045h,053h,055h,04Dh,0C5h,09Fh            ; RESUME
        DB 053h,045h,0D4h,0ACh                      ; RSET
        DB 04Eh,0C4h,0DEh                           ; RND
        DB 049h,047h,048h,054h,0A4h,0F9h            ; RIGHT$
        DB 0
B_KW_S:
        DB 045h,0D4h,083h                           ; SET
        DB 054h,04Fh,0D0h,094h                      ; STOP
        DB 041h,056h,0C5h,0ADh                      ; SAVE
        DB 059h,053h,054h,045h,0CDh,0AEh            ; SYSTEM
        DB 054h,052h,049h,04Eh,047h,0A4h,0C4h       ; STRING$
        DB 054h,045h,0D0h,0CCh                      ; STEP
        DB 047h,0CEh,0D7h                           ; SGN
        DB 051h,0D2h,0DDh                           ; SQR
        DB 049h,0CEh,0E2h                           ; SIN
        DB 054h,052h,0A4h,0F4h                      ; STR$
        DB 0
B_KW_T:
        DB 052h,04Fh,0CEh,096h                      ; TRON
        DB 052h,04Fh,046h,0C6h,097h                 ; TROFF
        DB 041h,042h,0A8h,0BCh                      ; TAB(
        DB 0CFh,0BDh                                ; TO
        DB 049h,04Dh,045h,0A4h,0C7h                 ; TIME$
        DB 048h,045h,0CEh,0CAh                      ; THEN
        DB 041h,0CEh,0E3h                           ; TAN
        DB 0
B_KW_U:
        DB 053h,049h,04Eh,0C7h,0BFh                 ; USING
        DB 053h,0D2h,0C1h                           ; USR
        DB 0
B_KW_V:
        DB 041h,052h,050h,054h,0D2h,0C0h            ; VARPTR
        DB 041h,0CCh,0F5h                           ; VAL
        DB 0
B_KW_W:
        DB 0
B_KW_X:
        DB 0
B_KW_Y:
        DB 0
B_KW_Z:
        DB 0
; Operators: character, token.
B_KWOPS:
        DB 02Bh,0CDh                       ; +
        DB 02Dh,0CEh                       ; -
        DB 02Ah,0CFh                       ; *
        DB 02Fh,0D0h                       ; /
        DB 05Bh,0D1h                       ; [
        DB 03Eh,0D4h                       ; >
        DB 03Dh,0D5h                       ; =
        DB 03Ch,0D6h                       ; <
        DB 0
