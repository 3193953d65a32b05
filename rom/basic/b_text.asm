; Program text: the tokenizer (typed line -> stored form) and LIST.

; Tokenize the line at HL in place (00h-terminated). Keywords and operators
; outside quotes, REM and DATA become one-byte tokens; everything else is
; kept as typed, letters upper-cased. "?" becomes PRINT, "'" becomes
; ":" REM "'", and ELSE gets a ":" in front of it.
; Out: HL = start, BC = length including the 00h.
; HL reads, DE writes (never ahead of HL); B counts quotes (odd inside a
; string), C is 1 inside DATA.
B_CRUNCH:
        PUSH HL
        LD D,H
        LD E,L
        LD BC,0
_loop:
        LD A,(HL)
        OR A
        JR Z,_rem               ; the 00h: copied like the rest of a REM
        CP 22h
        JR NZ,_noquote
        INC B
_noquote:
        BIT 0,B
        JR NZ,_copy             ; a string stays as typed, its quotes too
        DEC C
        INC C
        JR Z,_code
        CP ':'                  ; DATA runs to the end of the statement
        JR NZ,_copy
        DEC C
_copy:
        INC HL
_store:
        LD (DE),A
        INC DE
        JR _loop
_else:
        EX DE,HL                ; ELSE is stored as ":" ELSE
        DEC HL
        LD A,':'
        CP (HL)
        INC HL
        JR Z,_colon
        LD (HL),A
        INC HL
_colon:
        EX DE,HL
        LD A,TK_ELSE
        JR _store
_code:
        CALL _upcase
        LD (HL),A
        CP '?'
        JR NZ,_noprint
        LD A,TK_PRINT
        JR _copy
_noprint:
        CP 27h
        JR Z,_apos
        CP '*'
        JR C,_copy              ; no keyword starts below "*"
        CP '0'
        JR C,_keyword
        CP ';'+1
        JR C,_copy              ; digits, ":" and ";" stay as text
_keyword:
        ; Search the table for an entry whose first character (flagged
        ; with bit 7) and the rest match the text here, in token order.
        XOR 80h                 ; (a byte above 7Fh matches none)
        PUSH DE
        EX DE,HL                ; DE = the text
        LD HL,B_KWTAB
        LD B,B_KWCOUNT          ; entries left
_entry:
        CP (HL)
        JR Z,_first
_skip:
        INC HL
        BIT 7,(HL)
        JR Z,_skip
        DJNZ _entry
        EX DE,HL                ; no keyword; B = 0 again: outside quotes
        POP DE
        LD A,(HL)
        JR _copy
_match:
        POP HL
        EX DE,HL                ; HL = past the keyword
        POP DE
        LD A,B_KWCOUNT+80h
        SUB B                   ; the token
        LD B,C                  ; outside quotes again (C is 0 here)
        CP TK_ELSE
        JR Z,_else
        CP TK_DATA
        JR NZ,_notdata
        INC C
_notdata:
        CP TK_REM
        JR NZ,_store
_remtok:
        LD (DE),A
        INC DE
_rem:
        LD A,(HL)               ; after REM the rest of the line as typed
        LDI
        OR A
        JR NZ,_rem
        EX DE,HL
        POP DE
        SBC HL,DE               ; CY is clear here
        LD B,H
        LD C,L
        EX DE,HL
        RET
_first:
        PUSH DE                 ; the keyword's start in the text
_same:
        INC DE
        INC HL
        BIT 7,(HL)
        JR NZ,_match            ; at the next entry: all of this one matched
        LD A,(DE)
        CALL _upcase
        CP (HL)
        JR Z,_same
        POP DE
        LD A,(DE)               ; upper case already
        XOR 80h
        JR _skip                ; on from inside this entry
_apos:
        ; ":" REM "'" takes three bytes for one: move the rest up two first
        PUSH DE
        XOR A
        LD B,A                  ; BC counts the bytes after it (C is 0 here)
_find:
        INC HL
        INC C
        CP (HL)
        JR NZ,_find
        LD D,H
        LD E,L
        INC DE
        INC DE
        LDDR
        INC DE                  ; the text after the apostrophe, moved
        POP HL
        LD (HL),':'
        INC HL
        LD (HL),TK_REM
        INC HL
        EX DE,HL
        LD A,TK_APOS
        JR _remtok
_upcase:
        CP 'a'
        RET C
        CP 'z'+1
        RET NC
        SUB 20h
        RET

; LIST [a][-[b]]
B_LIST:
        LD BC,0
        JR Z,_toend             ; everything
        JR NC,_dash
        CALL B_LINGET
        LD B,D
        LD C,E
        JR Z,_go                ; one line
_dash:
        RST 08h
        DB TK_MINUS
_toend:
        LD DE,0FFFFh
        CALL NZ,B_LINGET
_go:
        PUSH HL                 ; the text, for the end
        EX DE,HL                ; HL = the last line asked for
        LD D,B
        LD E,C
        CALL B_FNDLIN           ; BC = the first line to list
        EX DE,HL                ; DE = the last line asked for
        LD H,B
        LD L,C
_line:
        LD A,(HL)
        INC HL
        OR (HL)
        JR Z,_done              ; the end of the program
        INC HL
        LD A,E
        SUB (HL)
        INC HL
        LD A,D
        SBC A,(HL)
        JR C,_done              ; past the last line asked for
        DEC HL
        DEC HL
        DEC HL
        PUSH DE
        CALL B_LISTLINE
        POP DE
        CALL B_BRKTEST
        JR Z,_line
_done:
        POP HL                  ; on the end of the statement, blanks skipped
        RET

; List one program line through B_OUTCH: its number, a blank, the text
; with the keywords spelt out, then a new line.
; In: HL = the line (its link). Out: HL = the next line (the link);
; AF, BC and DE changed.
B_LISTLINE:
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        PUSH DE                 ; the next line
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        PUSH HL
        EX DE,HL
        CALL B_PRTUNS
        CALL B_OUTSP
        POP HL
        LD C,0                  ; quotes seen: odd inside a string
_char:
        LD A,(HL)
        INC HL
        OR A
        JR Z,_end
        CP 22h
        JR NZ,_noquote
        INC C
_noquote:
        BIT 0,C
        JR NZ,_raw              ; a string as stored, its quotes too
        CP ':'
        JR NZ,_nocolon
        LD A,(HL)
        CP TK_ELSE
        JR Z,_char              ; the ":" stored before ELSE is not shown
        CP TK_REM
        JR NZ,_colon
        INC HL
        LD A,(HL)
        CP TK_APOS
        JR Z,_char              ; nor the ":" REM stored for "'"
        DEC HL
_colon:
        LD A,':'
_raw:
        CALL B_OUTCH
        JR _char
_nocolon:
        CP 80h
        JR C,_raw
        CP 0FCh
        JR NC,_char             ; no keyword has this token
        SUB 7Fh
        LD B,A
        LD DE,B_KWTAB-1
_find:
        INC DE                  ; to the B-th first character
        LD A,(DE)
        RLA
        JR NC,_find
        DJNZ _find
_kw:
        LD A,(DE)
        AND 7Fh
        CALL B_OUTCH
        INC DE
        LD A,(DE)
        RLA
        JR NC,_kw
        JR _char
_end:
        POP HL
        JP B_CRLF

; The keywords and operators in token order from 80h: each spelt out, its
; first character with bit 7 set; then "'" (FBh) and an end mark.
B_KWCOUNT   EQU 7Bh             ; entries the tokenizer searches (80h-FAh)
B_KWTAB:
        DB 80h+'E',"ND"                 ; 80h END
        DB 80h+'F',"OR"                 ; 81h FOR
        DB 80h+'R',"ESET"               ; 82h RESET
        DB 80h+'S',"ET"                 ; 83h SET
        DB 80h+'C',"LS"                 ; 84h CLS
        DB 80h+'C',"MD"                 ; 85h CMD
        DB 80h+'R',"ANDOM"              ; 86h RANDOM
        DB 80h+'N',"EXT"                ; 87h NEXT
        DB 80h+'D',"ATA"                ; 88h DATA
        DB 80h+'I',"NPUT"               ; 89h INPUT
        DB 80h+'D',"IM"                 ; 8Ah DIM
        DB 80h+'R',"EAD"                ; 8Bh READ
        DB 80h+'L',"ET"                 ; 8Ch LET
        DB 80h+'G',"OTO"                ; 8Dh GOTO
        DB 80h+'R',"UN"                 ; 8Eh RUN
        DB 80h+'I',"F"                  ; 8Fh IF
        DB 80h+'R',"ESTORE"             ; 90h RESTORE
        DB 80h+'G',"OSUB"               ; 91h GOSUB
        DB 80h+'R',"ETURN"              ; 92h RETURN
        DB 80h+'R',"EM"                 ; 93h REM
        DB 80h+'S',"TOP"                ; 94h STOP
        DB 80h+'E',"LSE"                ; 95h ELSE
        DB 80h+'T',"RON"                ; 96h TRON
        DB 80h+'T',"ROFF"               ; 97h TROFF
        DB 80h+'D',"EFSTR"              ; 98h DEFSTR
        DB 80h+'D',"EFINT"              ; 99h DEFINT
        DB 80h+'D',"EFSNG"              ; 9Ah DEFSNG
        DB 80h+'D',"EFDBL"              ; 9Bh DEFDBL
        DB 80h+'L',"INE"                ; 9Ch LINE
        DB 80h+'E',"DIT"                ; 9Dh EDIT
        DB 80h+'E',"RROR"               ; 9Eh ERROR
        DB 80h+'R',"ESUME"              ; 9Fh RESUME
        DB 80h+'O',"UT"                 ; A0h OUT
        DB 80h+'O',"N"                  ; A1h ON
        DB 80h+'O',"PEN"                ; A2h OPEN
        DB 80h+'F',"IELD"               ; A3h FIELD
        DB 80h+'G',"ET"                 ; A4h GET
        DB 80h+'P',"UT"                 ; A5h PUT
        DB 80h+'C',"LOSE"               ; A6h CLOSE
        DB 80h+'L',"OAD"                ; A7h LOAD
        DB 80h+'M',"ERGE"               ; A8h MERGE
        DB 80h+'N',"AME"                ; A9h NAME
        DB 80h+'K',"ILL"                ; AAh KILL
        DB 80h+'L',"SET"                ; ABh LSET
        DB 80h+'R',"SET"                ; ACh RSET
        DB 80h+'S',"AVE"                ; ADh SAVE
        DB 80h+'S',"YSTEM"              ; AEh SYSTEM
        DB 80h+'L',"PRINT"              ; AFh LPRINT
        DB 80h+'D',"EF"                 ; B0h DEF
        DB 80h+'P',"OKE"                ; B1h POKE
        DB 80h+'P',"RINT"               ; B2h PRINT
        DB 80h+'C',"ONT"                ; B3h CONT
        DB 80h+'L',"IST"                ; B4h LIST
        DB 80h+'L',"LIST"               ; B5h LLIST
        DB 80h+'D',"ELETE"              ; B6h DELETE
        DB 80h+'A',"UTO"                ; B7h AUTO
        DB 80h+'C',"LEAR"               ; B8h CLEAR
        DB 80h+'C',"LOAD"               ; B9h CLOAD
        DB 80h+'C',"SAVE"               ; BAh CSAVE
        DB 80h+'N',"EW"                 ; BBh NEW
        DB 80h+'T',"AB("                ; BCh TAB(
        DB 80h+'T',"O"                  ; BDh TO
        DB 80h+'F',"N"                  ; BEh FN
        DB 80h+'U',"SING"               ; BFh USING
        DB 80h+'V',"ARPTR"              ; C0h VARPTR
        DB 80h+'U',"SR"                 ; C1h USR
        DB 80h+'E',"RL"                 ; C2h ERL
        DB 80h+'E',"RR"                 ; C3h ERR
        DB 80h+'S',"TRING$"             ; C4h STRING$
        DB 80h+'I',"NSTR"               ; C5h INSTR
        DB 80h+'P',"OINT"               ; C6h POINT
        DB 80h+'T',"IME$"               ; C7h TIME$
        DB 80h+'M',"EM"                 ; C8h MEM
        DB 80h+'I',"NKEY$"              ; C9h INKEY$
        DB 80h+'T',"HEN"                ; CAh THEN
        DB 80h+'N',"OT"                 ; CBh NOT
        DB 80h+'S',"TEP"                ; CCh STEP
        DB 80h+'+'                      ; CDh +
        DB 80h+'-'                      ; CEh -
        DB 80h+'*'                      ; CFh *
        DB 80h+'/'                      ; D0h /
        DB 80h+'['                      ; D1h [
        DB 80h+'A',"ND"                 ; D2h AND
        DB 80h+'O',"R"                  ; D3h OR
        DB 80h+'>'                      ; D4h >
        DB 80h+'='                      ; D5h =
        DB 80h+'<'                      ; D6h <
        DB 80h+'S',"GN"                 ; D7h SGN
        DB 80h+'I',"NT"                 ; D8h INT
        DB 80h+'A',"BS"                 ; D9h ABS
        DB 80h+'F',"RE"                 ; DAh FRE
        DB 80h+'I',"NP"                 ; DBh INP
        DB 80h+'P',"OS"                 ; DCh POS
        DB 80h+'S',"QR"                 ; DDh SQR
        DB 80h+'R',"ND"                 ; DEh RND
        DB 80h+'L',"OG"                 ; DFh LOG
        DB 80h+'E',"XP"                 ; E0h EXP
        DB 80h+'C',"OS"                 ; E1h COS
        DB 80h+'S',"IN"                 ; E2h SIN
        DB 80h+'T',"AN"                 ; E3h TAN
        DB 80h+'A',"TN"                 ; E4h ATN
        DB 80h+'P',"EEK"                ; E5h PEEK
        DB 80h+'C',"VI"                 ; E6h CVI
        DB 80h+'C',"VS"                 ; E7h CVS
        DB 80h+'C',"VD"                 ; E8h CVD
        DB 80h+'E',"OF"                 ; E9h EOF
        DB 80h+'L',"OC"                 ; EAh LOC
        DB 80h+'L',"OF"                 ; EBh LOF
        DB 80h+'M',"KI$"                ; ECh MKI$
        DB 80h+'M',"KS$"                ; EDh MKS$
        DB 80h+'M',"KD$"                ; EEh MKD$
        DB 80h+'C',"INT"                ; EFh CINT
        DB 80h+'C',"SNG"                ; F0h CSNG
        DB 80h+'C',"DBL"                ; F1h CDBL
        DB 80h+'F',"IX"                 ; F2h FIX
        DB 80h+'L',"EN"                 ; F3h LEN
        DB 80h+'S',"TR$"                ; F4h STR$
        DB 80h+'V',"AL"                 ; F5h VAL
        DB 80h+'A',"SC"                 ; F6h ASC
        DB 80h+'C',"HR$"                ; F7h CHR$
        DB 80h+'L',"EFT$"               ; F8h LEFT$
        DB 80h+'R',"IGHT$"              ; F9h RIGHT$
        DB 80h+'M',"ID$"                ; FAh MID$
        DB 80h+27h                      ; FBh '
        DB 80h                          ; the end
