; Statements. Each handler starts on the character after its keyword (A =
; that character, flags as from B_CHRGET) and returns to B_NEWSTT with HL on
; the ':' or 00h that ends the statement.

; END: stop quietly; CONT may continue after it.
B_END:
        POP BC                  ; not back to the statement loop
        CALL B_NRCHK            ; (?NR in a handler without RESUME)
        CALL B_KEEPCONT
        JP B_READY

; STOP: "BREAK IN nnnnn".
B_STOP:
        POP BC
        JP B_STOPAT

; CONT: resume after STOP, END or BREAK.
B_CONT:
        LD HL,(B_CONTPTR)
        LD A,H                  ; (0: nothing to continue)
        OR A
        JP Z,B_CNERR
        LD DE,(B_CONTLIN)
        LD (B_CURLIN),DE
        LD SP,(B_CONTSP)
        XOR A
        LD (B_CONTPTR+1),A
        JP B_NEWSTT

; REM, ELSE reached after a THEN branch, and "'": skip the rest of the line.
B_REM:
        LD A,(HL)
        OR A
        RET Z
        INC HL
        JR B_REM

; DATA (and the rest of an ON list): skip to the end of the statement.
B_DATA:
        LD C,0
_loop:
        LD A,(HL)
        OR A
        RET Z
        CP 22h
        JR NZ,_noquote
        INC C
_noquote:
        BIT 0,C
        JR NZ,_next
        CP ':'
        RET Z
_next:
        INC HL
        JR _loop

; CLEAR [n]: forget the variables; n sets the string space.
B_CLEAR:
        JR Z,_vars
        CALL B_EVALINT
        BIT 7,D
        JP NZ,B_FCERR
        PUSH HL
        LD HL,(B_MEMTOP)
        OR A
        SBC HL,DE               ; the byte below the new string space
        PUSH HL
        LD DE,(B_VARTAB)
        JP C,B_OMERR
        OR A
        SBC HL,DE
        JP C,B_OMERR
        LD DE,200
        SBC HL,DE               ; room left for a stack?
        JP C,B_OMERR
        POP HL
        LD (B_STRSPC),HL
        POP HL
_vars:
        CALL B_FRESH            ; the FOR/GOSUB entries go too
        JP B_NEWSTT

; RUN [line]
B_RUN:
        JP Z,B_RUNPRG
        CALL B_FRESH            ; HL kept
        LD DE,B_NEWSTT
        PUSH DE
; GOTO line
B_GOTO:
        CALL B_LINGET
; Continue at line DE (?UL if there is none).
B_GOTOLINE:
        CALL B_FNDLIN
        JP NC,B_ULERR
; Continue at the line whose address is BC.
B_GOTOBC:
        LD H,B
        LD L,C
        INC HL
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD (B_CURLIN),DE        ; a BREAK before it names it
        LD H,B
        LD L,C
        DEC HL                  ; the 00h ending the line before it
        RET

; GOSUB line
B_GOSUB:
        CALL B_LINGET
; Call line DE as a subroutine; HL = where RETURN comes back to.
; (?UL leaves the frame: an error takes the stack back anyway.)
B_GOSUBLINE:
        CALL B_CHKSTK
        POP BC                  ; the statement loop's return address
        PUSH HL
        LD HL,(B_CURLIN)
        PUSH HL
        LD HL,B_GOSUBMARK
        PUSH HL
        PUSH BC                 ; (B_NEWSTT) on top of the frame
        JR B_GOTOLINE

; RETURN
B_RETURN:
        POP BC
        LD HL,0
        ADD HL,SP
_scan:
        CALL B_ATBASE
        JP Z,B_RGERR
        LD A,(HL)
        CP B_GOSUBMARK
        JR Z,_found
        LD DE,B_FORSIZE
        ADD HL,DE
        JR _scan
_found:
        LD SP,HL
        POP DE
        POP DE
        LD (B_CURLIN),DE
        POP HL
        JP B_NEWSTT

; FOR v = a TO b [STEP c]
; Stack frame (from the top): marker and the variable's type (bit 7 set
; for a negative step), variable, text after the statement, line, step and
; limit (eight bytes each, as FAC holds them).
B_FOR:
        POP BC                  ; the statement loop's return address
        CALL B_GETVAR
        CALL B_CHKNUM
        LD (B_TMPF),A
        LD (B_FORVAR),DE
        LD (B_TMPTXT),HL
        ; a loop already open on this variable ends here, with all inside it
        LD HL,0
        ADD HL,SP
_scan:
        CALL B_ATBASE
        JR Z,_push
        LD A,(HL)
        CP B_FORMARK
        JR NZ,_push
        PUSH HL
        INC HL
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD HL,(B_FORVAR)
        RST 18h
        POP HL
        LD DE,B_FORSIZE
        ADD HL,DE
        JR NZ,_scan
        LD SP,HL
_push:
        CALL B_CHKSTK
        LD HL,(B_TMPTXT)
        RST 08h                 ; (B_GETVAR leaves HL on a non-blank)
        DB TK_EQ
        CALL B_EVALNUM
        PUSH HL
        LD DE,(B_FORVAR)
        LD A,(B_TMPF)
        CALL B_STOREVAR
        POP HL
        RST 08h
        DB TK_TO
        CALL B_FORNUM           ; the limit
        CALL B_PUSHFAC
        LD HL,(B_TMPTXT)
        LD A,(HL)               ; (an expression ends on a non-blank)
        CP TK_STEP
        JR NZ,_one
        RST 10h
        CALL B_FORNUM
        JR _step
_one:
        LD HL,1
        CALL B_SETINT
        CALL B_FORCONV
_step:
        CALL B_FACSGN
        AND 80h
        LD HL,B_TMPF
        OR (HL)
        LD (HL),A
        CALL B_PUSHFAC          ; (A kept: the marker's type byte)
        LD HL,(B_CURLIN)
        PUSH HL
        LD DE,(B_TMPTXT)
        PUSH DE
        LD HL,(B_FORVAR)
        PUSH HL
        LD H,A
        LD L,B_FORMARK
        PUSH HL
        EX DE,HL
        JP B_NEWSTT

; A numeric expression of the FOR variable's type; B_TMPTXT = text after it.
B_FORNUM:
        CALL B_EVALNUM
        LD (B_TMPTXT),HL
B_FORCONV:
        LD A,(B_TMPF)
        JP B_CONV

; NEXT [v[,w...]]
B_NEXT:
        POP BC
        LD DE,0
        JR Z,_novar
        CALL B_GETVAR
_novar:
        LD (B_TMPTXT),HL
        LD (B_FORVAR),DE
        LD HL,0
        ADD HL,SP
_scan:
        CALL B_ATBASE
        JP Z,B_NFERR
        LD A,(HL)
        CP B_FORMARK
        JP NZ,B_NFERR
        LD A,D
        OR E
        JR Z,_found             ; NEXT alone: the innermost loop
        PUSH HL
        INC HL
        INC HL
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        CALL B_CPHLDE
        POP HL
        JR Z,_found
        LD BC,B_FORSIZE
        ADD HL,BC
        JR _scan
_found:
        LD SP,HL                ; inner loops are left
        INC HL
        LD A,(HL)
        LD (B_TMPF),A
        AND 0Fh
        LD (B_VALTYP),A
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD (B_FORVAR),DE
        CP 2
        JR NZ,_float
        LD HL,12                ; integers: the step
        ADD HL,SP
        LD C,(HL)
        INC HL
        LD B,(HL)
        EX DE,HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        EX DE,HL
        OR A
        ADC HL,BC
        JP PE,_done             ; past every integer: past the limit too
        EX DE,HL
        LD (HL),D
        DEC HL
        LD (HL),E
        LD HL,20                ; against the limit
        ADD HL,SP
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        EX DE,HL
        CALL B_ICMP
        JR _cmp
_float:
        CALL B_LOADVAR
        LD HL,8                 ; the step
        CALL B_FRAMEARG
        CALL F_ADD
        LD DE,(B_FORVAR)
        LD A,(B_VALTYP)
        CALL B_STOREVAR
        LD HL,16                ; the limit
        CALL B_FRAMEARG
_fcmp:
        CALL F_CMP
_cmp:
        LD B,A                  ; the value's side of the limit
        LD A,(B_TMPF)
        RLA
        LD A,B
        JR NC,_up
        NEG
_up:
        DEC A
        JR Z,_done              ; beyond the limit in the step's direction
        LD HL,4                 ; go round again
        ADD HL,SP
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        LD (B_CURLIN),HL
        EX DE,HL
        JP B_NEWSTT
_done:
        LD HL,B_FORSIZE
        ADD HL,SP
        LD SP,HL
        LD HL,(B_TMPTXT)
        LD A,(HL)               ; (on a non-blank, as B_GETVAR or B_CHRGET left it)
        CP ','
        JP NZ,B_NEWSTT
        RST 10h
        CALL B_GETVAR
        JP _novar

; ARG = the eight bytes HL bytes into the FOR frame (called with the frame
; on top of the caller's stack).
B_FRAMEARG:
        ADD HL,SP
        INC HL
        INC HL
        LD DE,F_ARGM
        LD BC,8
        LDIR
        RET

; IF expr THEN line|statement [ELSE line|statement]; IF expr GOTO line
; THEN may be left out, or be a comma: "IF X=0 PRINT", "IF X=0, PRINT",
; "IF X=0 : PRINT" (true: the next statement runs), "IF X GOTO 10".
B_IF:
        CALL B_EVALNUM
        PUSH HL
        CALL B_FACSGN
        POP HL
        JR Z,_false
        LD A,(HL)               ; (an expression ends on a non-blank)
        CP TK_THEN
        JR Z,_past
        CP ','
        JR Z,_past
        DEC HL                  ; B_CHRGET reads this character again
_past:
        CALL B_CHRGET
_then:
        JP C,B_GOTO             ; a line number
        RET Z
        JP B_EXECSTMT
_false:
        ; skip to the ELSE that belongs to this IF, or to the end of the line;
        ; B counts the IFs, bit 0 of C is set inside a string
        LD BC,0100h
_scan:
        LD A,(HL)
        OR A
        RET Z
        INC HL
        CP 22h
        JR NZ,_noquote
        INC C
_noquote:
        BIT 0,C
        JR NZ,_scan
        CP TK_IF
        JR NZ,_notif
        INC B
_notif:
        CP TK_ELSE
        JR NZ,_scan
        DEC B
        JR NZ,_scan
        CALL B_CHRGOT
        JR _then

; ON n GOTO|GOSUB line,line,...
B_ON:
        CP TK_ERROR
        JP Z,B_ONERROR
        CALL B_GETBYTE
        LD C,A
        LD A,(HL)
        CP TK_GOTO
        JR Z,_ok
        CP TK_GOSUB
        JP NZ,B_SNERR
_ok:
        LD B,A                  ; GOTO or GOSUB (B_LINGET and B_DATA keep B)
        LD A,C
        OR A
        JP Z,B_DATA             ; 0: on to the next statement
_walk:
        RST 10h
        DEC C
        JR Z,_this
        CALL B_LINGET
        CP ','
        JR Z,_walk
        RET                     ; list too short: the next statement
_this:
        CALL B_LINGET
        PUSH DE
        CALL B_DATA
        POP DE
        LD A,B
        CP TK_GOSUB
        JP Z,B_GOSUBLINE
        JP B_GOTOLINE

; LET v = expression (also without LET)
B_LET:
        CALL B_GETVAR
        LD A,(B_VALTYP)
        PUSH AF
        PUSH DE
        RST 08h                 ; (B_GETVAR leaves HL on a non-blank)
        DB TK_EQ
        CALL B_EVAL
        POP DE
        POP AF
        JP B_ASSIGN

; POKE address, value
B_POKE:
        CALL B_EVALINT
        PUSH DE
        RST 08h
        DB ','
        CALL B_GETBYTE
        POP DE
        LD (DE),A
        RET

; SET(x,y) and RESET(x,y): a cell holding text becomes an empty block first
; (B_GETXY gives 80h for it).
B_RESET:
        CALL B_GETXY
        OR C
        XOR C
        JR B_SETPUT
B_SET:
        CALL B_GETXY
        OR C
B_SETPUT:
        LD (DE),A
        RET

; PRINT [@ n,] items separated by ; or , with TAB(n)
B_PRINT:
        JR Z,_crlf
        CP '#'
        JP Z,B_PRTTAPE
        CP '@'
        JR NZ,_item
        RST 10h
        CALL B_EVALINT
        PUSH HL
        LD HL,1023
        RST 18h
        JP C,B_FCERR
        LD HL,3C00h
        ADD HL,DE
        LD (B_CURSOR),HL
        POP HL
        RST 08h
        DB ','
        RET Z
_item:
        CP TK_USING
        JP Z,B_USING
        CP TK_TAB
        JR Z,_tab
        CP ','
        JR Z,_comma
        CP ';'
        JR Z,_next
        CALL B_EVAL
        PUSH HL
        RST 20h
        JR Z,_string
        CALL B_NUMTOSTR
        LD HL,B_NUMBUF
        CALL B_UNQUOTED         ; the text as a temporary string: C = length
        LD A,(OUTDEV)
        OR A
        JR NZ,_fits
        CALL B_POS              ; on the screen, a number that does not fit
        ADD A,C                 ; the rest of the line with its blank after
        CP 64                   ; it starts on the next line
        CALL NC,B_CRLF
_fits:
        CALL B_PRTSTR
        CALL B_OUTSP
        JR _printed
_string:
        CALL B_PRTSTR
_printed:
        POP HL
_after:
        CALL B_CHRGOT
        JR NZ,_item
_crlf:
        JP B_CRLF
_comma:
        LD A,(OUTDEV)
        INC A
        JR NZ,_zones
        LD A,','                ; PRINT #: a comma between two items
        CALL B_OUTCH
        JR _next
_zones:
        CALL B_POS
        CP 48
        JR C,_zone
        CALL B_CRLF
        JR _next
_zone:
        CALL B_OUTSP
        CALL B_POS
        AND 15
        JR NZ,_zone
_next:
        CALL B_CHRGET           ; a separator at the end: no new line
        RET Z
        JR _item
_tab:
        RST 10h
        CALL B_GETBYTE
        RST 08h
        DB ')'
        DEC HL                  ; (_next reads it again): the line stays open
        LD A,E
        AND 3Fh
        LD E,A
_tabsp:
        CALL B_POS
        CP E
        JR NC,_next
        CALL B_OUTSP
        JR _tabsp

; INPUT ["prompt";] v[,v...]
B_INPUT:
        CP '#'
        LD A,0                  ; 0: from the keyboard
        JR NZ,_keys
        CALL B_TAPEDEV
        INC A                   ; the deck + 1: from tape
        LD (B_INTAPE),A
        JR _noprompt
_keys:
        LD (B_INTAPE),A
        CALL B_DIRECT
        JP Z,B_IDERR
        LD A,(HL)
        CP 22h
        JR NZ,_noprompt
        CALL B_STRLIT
        PUSH HL
        CALL B_PRTSTR
        POP HL
        RST 08h
        DB ';'
_noprompt:
        LD (B_INVARS),HL
_ask:
        CALL B_REPLY
        JR C,_break
        RST 10h                 ; the reply's first character
        LD HL,(B_INVARS)
        JP Z,B_DATA             ; nothing typed: the variables keep their values
_reply:
        LD DE,B_BUF
        LD (B_INPTR),DE
_item:
        CALL B_GETVAR
        LD A,(B_VALTYP)
        LD (B_TMPF),A
        LD (B_INVPTR),DE
        LD (B_TMPTXT),HL
        LD HL,(B_INPTR)
        CALL B_READITEM
        JR C,_redo
        LD (B_INPTR),HL
        LD DE,(B_INVPTR)
        LD A,(B_TMPF)
        CALL B_ASSIGN
        LD HL,(B_TMPTXT)
        LD A,(HL)               ; (B_GETVAR left it on a non-blank)
        CP ','
        JR NZ,_end
        RST 10h
        PUSH HL
        LD HL,(B_INPTR)
        LD A,(HL)
        INC HL
        LD (B_INPTR),HL
        POP HL
        CP ','
        JR Z,_item
        ; the reply ran out: ask for more with "??"
        PUSH HL
        LD A,(B_INTAPE)
        OR A
        LD A,'?'
        CALL Z,B_OUTCH
        CALL B_REPLY
        POP HL
        JR C,_break
        JR _reply
_redo:
        LD A,(B_INTAPE)
        OR A
        LD E,22
        JP NZ,B_ERROR           ; ?FD: a tape item that is not a number
        CALL B_PRTINL
        DB "?REDO",0Dh,0
        JR _ask
_break:
        POP BC
        LD HL,(B_SAVTXT)        ; CONT asks again
        JP B_STOPAT
_end:
        LD A,(B_INTAPE)
        OR A
        RET NZ                  ; the rest of a tape record is not reported
        LD DE,(B_INPTR)
        LD A,(DE)
        OR A
        RET Z
        CALL B_PRTINL
        DB "?EXTRA IGNORED",0Dh,0
        RET

; A number typed in reply to INPUT or in a DATA list, at HL -> FAC. CY if
; it is not one (then ?REDO). HL ends on the ',', ':' or 00h after it.
B_INNUM:
        CALL B_INNUMBER
        RET C
        CALL B_CHRGOT
        RET Z
        CP ','
        RET Z
        SCF
        RET

; A number, perhaps signed, at HL -> FAC; CY if there is none. HL after it.
B_INNUMBER:
        CALL B_CHRGOT
        LD B,0                  ; sign
        CP '+'
        JR Z,_sign
        CP '-'
        JR NZ,_first
        DEC B
_sign:
        INC HL
_first:
        CALL B_CHRGOT
        JR C,_number
        CP '.'
        SCF
        RET NZ
_number:
        PUSH BC
        CALL B_NUMCONST
        POP BC
        INC B
        JR NZ,_plain
        PUSH HL
        CALL B_NEGFAC
        POP HL
_plain:
        OR A
        RET


; RANDOM: a new seed from the refresh counter.
B_RANDOMIZE:
        LD A,R
        LD (B_RNDSEED),A
        RET

; DEFSTR/DEFINT/DEFSNG/DEFDBL letter[-letter][,...]: the type of names
; without a suffix by their first letter.
B_DEFTYPE:
        DEC HL                  ; back to the statement's token
        LD A,(HL)
        CP ' '
        JR Z,B_DEFTYPE
        SUB TK_DEFSTR           ; STR 3, then INT 2, SNG 4, DBL 8
        LD C,3
        JR Z,_type
        LD C,1
_double:
        SLA C
        DEC A
        JR NZ,_double
_type:
        RST 10h
_range:
        CALL B_ISALPHA
        JP NC,B_SNERR
        LD B,A
        LD E,A
        RST 10h
        CP TK_MINUS
        JR NZ,_set
        RST 10h
        CALL B_ISALPHA
        JP NC,B_SNERR
        LD E,A
        RST 10h
_set:
        LD A,E
        SUB B
        JP C,B_SNERR
        INC A
        PUSH HL
        LD D,A
        LD A,B
        SUB 'A'
        LD HL,B_DEFTBL
        ADD A,L
        LD L,A
_fill:
        LD (HL),C
        INC HL
        DEC D
        JR NZ,_fill
        POP HL
        LD A,(HL)               ; (as B_CHRGET left it)
        CP ','
        RET NZ
        RST 10h
        JR _range

; Statement handlers for tokens 80h..B_LASTSTMT.
B_STMTTAB:
        DW B_END                ; 80h END
        DW B_FOR                ; 81h FOR
        DW B_RESET              ; 82h RESET
        DW B_SET                ; 83h SET
        DW 01C9h                ; 84h CLS (the system core's, HL kept)
        DW B_L3ERR              ; 85h CMD
        DW B_RANDOMIZE          ; 86h RANDOM
        DW B_NEXT               ; 87h NEXT
        DW B_DATA               ; 88h DATA
        DW B_INPUT              ; 89h INPUT
        DW B_DIM                ; 8Ah DIM
        DW B_READ               ; 8Bh READ
        DW B_LET                ; 8Ch LET
        DW B_GOTO               ; 8Dh GOTO
        DW B_RUN                ; 8Eh RUN
        DW B_IF                 ; 8Fh IF
        DW B_RESTORE            ; 90h RESTORE
        DW B_GOSUB              ; 91h GOSUB
        DW B_RETURN             ; 92h RETURN
        DW B_REM                ; 93h REM
        DW B_STOP               ; 94h STOP
        DW B_REM                ; 95h ELSE
        DW B_TRONST             ; 96h TRON
        DW B_TROFF              ; 97h TROFF
        DW B_DEFTYPE            ; 98h DEFSTR
        DW B_DEFTYPE            ; 99h DEFINT
        DW B_DEFTYPE            ; 9Ah DEFSNG
        DW B_DEFTYPE            ; 9Bh DEFDBL
        DW B_SNERR              ; 9Ch LINE
        DW B_EDIT               ; 9Dh EDIT
        DW B_ERRORST            ; 9Eh ERROR
        DW B_RESUME             ; 9Fh RESUME
        DW B_OUT                ; A0h OUT
        DW B_ON                 ; A1h ON
        DW B_L3ERR              ; A2h OPEN
        DW B_L3ERR              ; A3h FIELD
        DW B_L3ERR              ; A4h GET
        DW B_L3ERR              ; A5h PUT
        DW B_L3ERR              ; A6h CLOSE
        DW B_L3ERR              ; A7h LOAD
        DW B_L3ERR              ; A8h MERGE
        DW B_L3ERR              ; A9h NAME
        DW B_L3ERR              ; AAh KILL
        DW B_L3ERR              ; ABh LSET
        DW B_L3ERR              ; ACh RSET
        DW B_L3ERR              ; ADh SAVE
        DW 02B2h                ; AEh SYSTEM: the system core's tape loader
        DW B_LPRINT             ; AFh LPRINT
        DW B_SNERR              ; B0h DEF
        DW B_POKE               ; B1h POKE
        DW B_PRINT              ; B2h PRINT
        DW B_CONT               ; B3h CONT
        DW B_LIST               ; B4h LIST
        DW B_LLIST              ; B5h LLIST
        DW B_DELETE             ; B6h DELETE
        DW B_AUTO               ; B7h AUTO
        DW B_CLEAR              ; B8h CLEAR
        DW B_CLOAD              ; B9h CLOAD
        DW B_CSAVE              ; BAh CSAVE
        DW B_NEW                ; BBh NEW
B_LASTSTMT EQU 0BBh
