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
        JR Z,_end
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
        JR _loop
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
        LD DE,B_KWTAB
        LD B,80h
_entry:
        LD A,(DE)
        OR A
        JR Z,_none
        PUSH HL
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
        LD A,B
        POP BC
        POP DE
        OR A
        RET
_fail:
        LD A,(DE)
        INC DE
        RLA
        JR NC,_fail
        POP HL
        INC B
        JR _entry
_none:
        POP BC
        POP DE
        SCF
        RET

; Print the keyword of token A.
B_PRTKW:
        PUSH HL
        PUSH BC
        SUB 80h
        LD B,A
        LD HL,B_KWTAB
        INC B
_skip:
        DEC B
        JR Z,_print
_skipch:
        LD A,(HL)
        INC HL
        RLA
        JR NC,_skipch
        JR _skip
_print:
        LD A,(HL)
        INC HL
        PUSH AF
        AND 7Fh
        CALL B_OUTCH
        POP AF
        RLA
        JR NC,_print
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

; Keywords in token order from 80h; the last character of each has bit 7 set.
B_KWTAB:
        DB 045h,04Eh,0C4h                          ; 80h END
        DB 046h,04Fh,0D2h                          ; 81h FOR
        DB 052h,045h,053h,045h,0D4h                ; 82h RESET
        DB 053h,045h,0D4h                          ; 83h SET
        DB 043h,04Ch,0D3h                          ; 84h CLS
        DB 043h,04Dh,0C4h                          ; 85h CMD
        DB 052h,041h,04Eh,044h,04Fh,0CDh           ; 86h RANDOM
        DB 04Eh,045h,058h,0D4h                     ; 87h NEXT
        DB 044h,041h,054h,0C1h                     ; 88h DATA
        DB 049h,04Eh,050h,055h,0D4h                ; 89h INPUT
        DB 044h,049h,0CDh                          ; 8Ah DIM
        DB 052h,045h,041h,0C4h                     ; 8Bh READ
        DB 04Ch,045h,0D4h                          ; 8Ch LET
        DB 047h,04Fh,054h,0CFh                     ; 8Dh GOTO
        DB 052h,055h,0CEh                          ; 8Eh RUN
        DB 049h,0C6h                               ; 8Fh IF
        DB 052h,045h,053h,054h,04Fh,052h,0C5h      ; 90h RESTORE
        DB 047h,04Fh,053h,055h,0C2h                ; 91h GOSUB
        DB 052h,045h,054h,055h,052h,0CEh           ; 92h RETURN
        DB 052h,045h,0CDh                          ; 93h REM
        DB 053h,054h,04Fh,0D0h                     ; 94h STOP
        DB 045h,04Ch,053h,0C5h                     ; 95h ELSE
        DB 054h,052h,04Fh,0CEh                     ; 96h TRON
        DB 054h,052h,04Fh,046h,0C6h                ; 97h TROFF
        DB 044h,045h,046h,053h,054h,0D2h           ; 98h DEFSTR
        DB 044h,045h,046h,049h,04Eh,0D4h           ; 99h DEFINT
        DB 044h,045h,046h,053h,04Eh,0C7h           ; 9Ah DEFSNG
        DB 044h,045h,046h,044h,042h,0CCh           ; 9Bh DEFDBL
        DB 04Ch,049h,04Eh,0C5h                     ; 9Ch LINE
        DB 045h,044h,049h,0D4h                     ; 9Dh EDIT
        DB 045h,052h,052h,04Fh,0D2h                ; 9Eh ERROR
        DB 052h,045h,053h,055h,04Dh,0C5h           ; 9Fh RESUME
        DB 04Fh,055h,0D4h                          ; A0h OUT
        DB 04Fh,0CEh                               ; A1h ON
        DB 04Fh,050h,045h,0CEh                     ; A2h OPEN
        DB 046h,049h,045h,04Ch,0C4h                ; A3h FIELD
        DB 047h,045h,0D4h                          ; A4h GET
        DB 050h,055h,0D4h                          ; A5h PUT
        DB 043h,04Ch,04Fh,053h,0C5h                ; A6h CLOSE
        DB 04Ch,04Fh,041h,0C4h                     ; A7h LOAD
        DB 04Dh,045h,052h,047h,0C5h                ; A8h MERGE
        DB 04Eh,041h,04Dh,0C5h                     ; A9h NAME
        DB 04Bh,049h,04Ch,0CCh                     ; AAh KILL
        DB 04Ch,053h,045h,0D4h                     ; ABh LSET
        DB 052h,053h,045h,0D4h                     ; ACh RSET
        DB 053h,041h,056h,0C5h                     ; ADh SAVE
        DB 053h,059h,053h,054h,045h,0CDh           ; AEh SYSTEM
        DB 04Ch,050h,052h,049h,04Eh,0D4h           ; AFh LPRINT
        DB 044h,045h,0C6h                          ; B0h DEF
        DB 050h,04Fh,04Bh,0C5h                     ; B1h POKE
        DB 050h,052h,049h,04Eh,0D4h                ; B2h PRINT
        DB 043h,04Fh,04Eh,0D4h                     ; B3h CONT
        DB 04Ch,049h,053h,0D4h                     ; B4h LIST
        DB 04Ch,04Ch,049h,053h,0D4h                ; B5h LLIST
        DB 044h,045h,04Ch,045h,054h,0C5h           ; B6h DELETE
        DB 041h,055h,054h,0CFh                     ; B7h AUTO
        DB 043h,04Ch,045h,041h,0D2h                ; B8h CLEAR
        DB 043h,04Ch,04Fh,041h,0C4h                ; B9h CLOAD
        DB 043h,053h,041h,056h,0C5h                ; BAh CSAVE
        DB 04Eh,045h,0D7h                          ; BBh NEW
        DB 054h,041h,042h,0A8h                     ; BCh TAB(
        DB 054h,0CFh                               ; BDh TO
        DB 046h,0CEh                               ; BEh FN
        DB 055h,053h,049h,04Eh,0C7h                ; BFh USING
        DB 056h,041h,052h,050h,054h,0D2h           ; C0h VARPTR
        DB 055h,053h,0D2h                          ; C1h USR
        DB 045h,052h,0CCh                          ; C2h ERL
        DB 045h,052h,0D2h                          ; C3h ERR
        DB 053h,054h,052h,049h,04Eh,047h,0A4h      ; C4h STRING$
        DB 049h,04Eh,053h,054h,0D2h                ; C5h INSTR
        DB 050h,04Fh,049h,04Eh,0D4h                ; C6h POINT
        DB 054h,049h,04Dh,045h,0A4h                ; C7h TIME$
        DB 04Dh,045h,0CDh                          ; C8h MEM
        DB 049h,04Eh,04Bh,045h,059h,0A4h           ; C9h INKEY$
        DB 054h,048h,045h,0CEh                     ; CAh THEN
        DB 04Eh,04Fh,0D4h                          ; CBh NOT
        DB 053h,054h,045h,0D0h                     ; CCh STEP
        DB 0ABh                                    ; CDh +
        DB 0ADh                                    ; CEh -
        DB 0AAh                                    ; CFh *
        DB 0AFh                                    ; D0h /
        DB 0DBh                                    ; D1h [
        DB 041h,04Eh,0C4h                          ; D2h AND
        DB 04Fh,0D2h                               ; D3h OR
        DB 0BEh                                    ; D4h >
        DB 0BDh                                    ; D5h =
        DB 0BCh                                    ; D6h <
        DB 053h,047h,0CEh                          ; D7h SGN
        DB 049h,04Eh,0D4h                          ; D8h INT
        DB 041h,042h,0D3h                          ; D9h ABS
        DB 046h,052h,0C5h                          ; DAh FRE
        DB 049h,04Eh,0D0h                          ; DBh INP
        DB 050h,04Fh,0D3h                          ; DCh POS
        DB 053h,051h,0D2h                          ; DDh SQR
        DB 052h,04Eh,0C4h                          ; DEh RND
        DB 04Ch,04Fh,0C7h                          ; DFh LOG
        DB 045h,058h,0D0h                          ; E0h EXP
        DB 043h,04Fh,0D3h                          ; E1h COS
        DB 053h,049h,0CEh                          ; E2h SIN
        DB 054h,041h,0CEh                          ; E3h TAN
        DB 041h,054h,0CEh                          ; E4h ATN
        DB 050h,045h,045h,0CBh                     ; E5h PEEK
        DB 043h,056h,0C9h                          ; E6h CVI
        DB 043h,056h,0D3h                          ; E7h CVS
        DB 043h,056h,0C4h                          ; E8h CVD
        DB 045h,04Fh,0C6h                          ; E9h EOF
        DB 04Ch,04Fh,0C3h                          ; EAh LOC
        DB 04Ch,04Fh,0C6h                          ; EBh LOF
        DB 04Dh,04Bh,049h,0A4h                     ; ECh MKI$
        DB 04Dh,04Bh,053h,0A4h                     ; EDh MKS$
        DB 04Dh,04Bh,044h,0A4h                     ; EEh MKD$
        DB 043h,049h,04Eh,0D4h                     ; EFh CINT
        DB 043h,053h,04Eh,0C7h                     ; F0h CSNG
        DB 043h,044h,042h,0CCh                     ; F1h CDBL
        DB 046h,049h,0D8h                          ; F2h FIX
        DB 04Ch,045h,0CEh                          ; F3h LEN
        DB 053h,054h,052h,0A4h                     ; F4h STR$
        DB 056h,041h,0CCh                          ; F5h VAL
        DB 041h,053h,0C3h                          ; F6h ASC
        DB 043h,048h,052h,0A4h                     ; F7h CHR$
        DB 04Ch,045h,046h,054h,0A4h                ; F8h LEFT$
        DB 052h,049h,047h,048h,054h,0A4h           ; F9h RIGHT$
        DB 04Dh,049h,044h,0A4h                     ; FAh MID$
        DB 0A7h                                    ; FBh '
        DB 0
