; Statements. Each handler starts on the character after its keyword (A =
; that character, flags as from B_CHRGET) and returns to B_NEWSTT with HL on
; the ':' or 00h that ends the statement.

; END: stop quietly; CONT may continue after it.
B_END:
        POP BC                  ; not back to the statement loop
        CALL B_KEEPCONT
        JP B_READY

; STOP: "BREAK IN nnnnn".
B_STOP:
        POP BC
        JP B_STOPAT

; CONT: resume after STOP, END or BREAK.
B_CONT:
        LD HL,(B_CONTPTR)
        LD A,H
        OR L
        JP Z,B_CNERR
        LD DE,(B_CONTLIN)
        LD (B_CURLIN),DE
        LD DE,(B_CONTSP)
        EX DE,HL
        LD SP,HL
        EX DE,HL
        LD DE,0
        LD (B_CONTPTR),DE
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

; NEW (also 1B49h, with any stack)
B_NEW:
        LD HL,(B_STRSPC)
        LD SP,HL
        CALL B_SCRATCH
        JP B_READY

; CLS
B_CLS:
        PUSH HL
        CALL 01C9h
        POP HL
        JP B_CHRGOT

; SYSTEM: the system core's tape loader.
B_SYSTEM:
        JP 02B2h

; CLEAR [n]: forget the variables; n sets the string space.
B_CLEAR:
        JR Z,_vars
        CALL B_EVALINT
        BIT 7,D
        JP NZ,B_FCERR
        PUSH HL
        LD HL,(B_MEMTOP)
        OR A
        SBC HL,DE
        INC HL                  ; the new bottom of string space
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
        CALL B_CLEARVARS
        LD BC,0
        LD (B_CONTPTR),BC
        POP BC                  ; the FOR/GOSUB entries go too
        EX DE,HL
        CALL B_STKINI
        EX DE,HL
        JP B_NEWSTT

; RUN [line]
B_RUN:
        JP Z,B_RUNPRG
        CALL B_CLEARVARS        ; HL kept
        LD DE,0
        LD (B_CONTPTR),DE
        POP BC
        EX DE,HL
        CALL B_STKINI
        EX DE,HL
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
B_GOSUBLINE:
        CALL B_CHKSTK
        CALL B_FNDLIN
        JP NC,B_ULERR
        POP AF                  ; the statement loop's return address
        PUSH HL
        LD HL,(B_CURLIN)
        PUSH HL
        LD HL,B_GOSUBMARK
        PUSH HL
        LD DE,B_NEWSTT
        PUSH DE
        JR B_GOTOBC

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
; Stack frame (from the top): marker, variable, step, limit, line, text.
B_FOR:
        CALL B_GETVAR
        LD A,(B_VALTYP)
        CP 2
        JP NZ,B_TMERR
        LD (B_FORVAR),DE
        CALL B_SYNCHK
        DB TK_EQ
        CALL B_EVALINT
        PUSH HL
        LD HL,(B_FORVAR)
        LD (HL),E
        INC HL
        LD (HL),D
        POP HL
        CALL B_SYNCHK
        DB TK_TO
        CALL B_EVALINT
        LD (B_FORLIM),DE
        LD DE,1
        CP TK_STEP
        JR NZ,_nostep
        CALL B_CHRGET
        CALL B_EVALINT
_nostep:
        LD (B_FORSTEP),DE
        POP BC                  ; the statement loop's return address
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
        CALL B_CPHLDE
        POP HL
        LD DE,B_FORSIZE
        ADD HL,DE
        JR NZ,_scan
        LD SP,HL
_push:
        CALL B_CHKSTK
        LD HL,(B_TMPTXT)
        PUSH HL
        LD HL,(B_CURLIN)
        PUSH HL
        LD HL,(B_FORLIM)
        PUSH HL
        LD HL,(B_FORSTEP)
        PUSH HL
        LD HL,(B_FORVAR)
        PUSH HL
        LD HL,B_FORMARK
        PUSH HL
        LD HL,(B_TMPTXT)
        JP B_NEWSTT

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
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)               ; DE = variable
        INC HL
        LD C,(HL)
        INC HL
        LD B,(HL)               ; BC = step
        INC HL
        PUSH HL                 ; -> limit
        EX DE,HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        PUSH HL
        EX DE,HL
        LD D,B
        LD E,C
        OR A
        ADC HL,DE               ; variable + step
        JP PE,_over             ; past every integer: past the limit too
        EX DE,HL
        POP HL
        LD (HL),D
        DEC HL
        LD (HL),E
        POP HL
        LD A,(HL)
        INC HL
        PUSH HL
        LD H,(HL)
        LD L,A                  ; HL = limit, DE = new value
        LD A,H                  ; compare signed: flip the signs
        XOR 80h
        LD H,A
        LD A,D
        XOR 80h
        LD D,A
        BIT 7,B
        JR NZ,_down
        CALL B_CPHLDE           ; counting up: done when limit < value
        JR _decide
_down:
        EX DE,HL                ; counting down: done when value < limit
        CALL B_CPHLDE
_decide:
        POP HL
        JR C,_done
        INC HL                  ; go round again
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD (B_CURLIN),DE
        INC HL
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        JP B_NEWSTT
_over:
        POP HL
        POP HL
_done:
        LD HL,B_FORSIZE
        ADD HL,SP
        LD SP,HL
        LD HL,(B_TMPTXT)
        CALL B_CHRGOT
        CP ','
        JP NZ,B_NEWSTT
        CALL B_CHRGET
        CALL B_GETVAR
        JP _novar

; IF expr THEN line|statement [ELSE line|statement]; IF expr GOTO line
B_IF:
        CALL B_EVAL
        CALL B_CHKNUM
        CALL B_CHRGOT
        CP TK_THEN
        JR Z,_ok
        CP TK_GOTO
        JP NZ,B_SNERR
_ok:
        LD DE,(B_FAC)
        LD A,D
        OR E
        JR Z,_false
        CALL B_CHRGET
_then:
        JP C,B_GOTO             ; a line number
        RET Z
        JP B_EXECSTMT
_false:
        ; skip to the ELSE that belongs to this IF, or to the end of the line
        LD B,1
_scan:
        LD A,(HL)
        OR A
        RET Z
        INC HL
        CP 22h
        JR Z,_string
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
_string:
        LD A,(HL)
        OR A
        RET Z
        INC HL
        CP 22h
        JR NZ,_string
        JR _scan

; ON n GOTO|GOSUB line,line,...
B_ON:
        CALL B_GETBYTE
        LD C,A
        CALL B_CHRGOT
        CP TK_GOTO
        JR Z,_ok
        CP TK_GOSUB
        JP NZ,B_SNERR
_ok:
        LD (B_TMPF),A
        LD A,C
        OR A
        JP Z,B_DATA             ; 0: on to the next statement
_walk:
        CALL B_CHRGET
        DEC C
        JR Z,_this
        PUSH BC
        CALL B_LINGET
        POP BC
        CP ','
        JR Z,_walk
        RET                     ; list too short: the next statement
_this:
        CALL B_LINGET
        PUSH DE
        CALL B_DATA
        POP DE
        LD A,(B_TMPF)
        CP TK_GOSUB
        JP Z,B_GOSUBLINE
        JP B_GOTOLINE

; LET v = expression (also without LET)
B_LET:
        CALL B_GETVAR
        LD A,(B_VALTYP)
        PUSH AF
        PUSH DE
        CALL B_SYNCHK
        DB TK_EQ
        CALL B_EVAL
        POP DE
        POP AF
        CP 3
        JR Z,_string
        CALL B_CHKNUM
        PUSH HL
        LD HL,(B_FAC)
        EX DE,HL
        LD (HL),E
        INC HL
        LD (HL),D
        POP HL
        RET
_string:
        ; string variables wait for string space management
        JP B_TMERR

; POKE address, value
B_POKE:
        CALL B_EVALINT
        PUSH DE
        CALL B_SYNCHK
        DB ','
        CALL B_GETBYTE
        POP DE
        LD (DE),A
        RET

; SET(x,y) and RESET(x,y)
B_SET:
        CALL B_GETXY
        LD A,(DE)
        BIT 7,A
        JR NZ,_graphic
        LD A,80h                ; text in the cell: start from an empty block
_graphic:
        OR C
        LD (DE),A
        RET

B_RESET:
        CALL B_GETXY
        LD A,C
        CPL
        LD C,A
        LD A,(DE)
        BIT 7,A
        JR NZ,_graphic
        LD A,80h
_graphic:
        AND C
        LD (DE),A
        RET

; PRINT [@ n,] items separated by ; or , with TAB(n)
B_PRINT:
        JP Z,B_CRLF
        CP '@'
        JR NZ,_item
        CALL B_CHRGET
        CALL B_EVALINT
        PUSH HL
        LD HL,1023
        CALL B_CPHLDE
        JP C,B_FCERR
        LD HL,3C00h
        ADD HL,DE
        LD (B_CURSOR),HL
        POP HL
        CALL B_SYNCHK
        DB ','
        RET Z
_item:
        CP TK_TAB
        JR Z,_tab
        CP ','
        JR Z,_comma
        CP ';'
        JR Z,_next
        CALL B_EVAL
        PUSH HL
        LD A,(B_VALTYP)
        CP 3
        JR Z,_string
        CALL B_NUMTOSTR
        LD HL,B_NUMBUF
        CALL B_PRTSZ
        LD A,' '
        CALL B_OUTCH
        JR _printed
_string:
        LD HL,(B_FAC)
        CALL B_PRTDESC
_printed:
        POP HL
_after:
        CALL B_CHRGOT
        JP Z,B_CRLF
        JR _item
_comma:
        CALL B_POS
        CP 48
        JR C,_zone
        CALL B_CRLF
        JR _next
_zone:
        LD A,' '
        CALL B_OUTCH
        CALL B_POS
        AND 15
        JR NZ,_zone
_next:
        CALL B_CHRGET           ; a separator at the end: no new line
        RET Z
        JR _item
_tab:
        CALL B_CHRGET
        CALL B_GETBYTE
        CALL B_SYNCHK
        DB ')'
        LD A,E
        AND 3Fh
        LD E,A
_tabsp:
        CALL B_POS
        CP E
        JR NC,_after
        LD A,' '
        CALL B_OUTCH
        JR _tabsp

; INPUT ["prompt";] v[,v...]
B_INPUT:
        PUSH AF
        LD DE,(B_CURLIN)
        LD A,D
        AND E
        INC A
        JP Z,B_IDERR
        POP AF
        CP 22h
        JR NZ,_noprompt
        CALL B_STRLIT
        PUSH HL
        LD HL,(B_FAC)
        CALL B_PRTDESC
        POP HL
        CALL B_SYNCHK
        DB ';'
_noprompt:
        LD (B_INVARS),HL
_ask:
        CALL B_QINPUT
        JR C,_break
        INC HL
        CALL B_CHRGOT
        LD HL,(B_INVARS)
        JP Z,B_DATA             ; nothing typed: the variables keep their values
        LD DE,B_BUF
        LD (B_INPTR),DE
_item:
        CALL B_GETVAR
        LD A,(B_VALTYP)
        CP 3
        JP Z,B_TMERR            ; string input waits for string space
        LD (B_INVPTR),DE
        LD (B_TMPTXT),HL
        LD HL,(B_INPTR)
        CALL B_INNUM
        JR C,_redo
        LD (B_INPTR),HL
        LD HL,(B_INVPTR)
        LD (HL),E
        INC HL
        LD (HL),D
        LD HL,(B_TMPTXT)
        CALL B_CHRGOT
        CP ','
        JR NZ,_end
        CALL B_CHRGET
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
        LD A,'?'
        CALL B_OUTCH
        CALL B_QINPUT
        POP HL
        JR C,_break
        LD DE,B_BUF
        LD (B_INPTR),DE
        JR _item
_end:
        PUSH HL
        LD HL,(B_INPTR)
        LD A,(HL)
        POP HL
        OR A
        RET Z
        PUSH HL
        LD HL,B_MSGEXTRA
        CALL B_PRTSZ
        POP HL
        RET
_redo:
        LD HL,B_MSGREDO
        CALL B_PRTSZ
        JP _ask
_break:
        POP BC
        LD HL,(B_SAVTXT)        ; CONT asks again
        JP B_STOPAT

; A number typed in reply to INPUT, at HL -> DE. CY if it is not one
; (then ?REDO). HL ends on the ',' or 00h after it.
B_INNUM:
        CALL _blank
        LD B,0                  ; sign
        CP '-'
        JR NZ,_plus
        DEC B
        JR _sign
_plus:
        CP '+'
        JR NZ,_digits
_sign:
        INC HL
        CALL _blank
_digits:
        CALL _isdigit
        RET C
        LD DE,0
_digit:
        PUSH HL
        LD H,D
        LD L,E
        ADD HL,HL
        JR C,_big
        ADD HL,HL
        JR C,_big
        ADD HL,DE
        JR C,_big
        ADD HL,HL
        JR C,_big
        SUB '0'
        LD E,A
        LD D,0
        ADD HL,DE
        JR C,_big
        EX DE,HL
        POP HL
        INC HL
        LD A,(HL)
        CALL _isdigit
        JR NC,_digit
        CALL _blank
        OR A
        JR Z,_ok
        CP ','
        SCF
        RET NZ
_ok:
        INC B
        JR Z,_minus
        BIT 7,D                 ; at most 32767
        SCF
        RET NZ
        CCF
        RET
_minus:                         ; at most 32768
        PUSH HL
        LD HL,0
        OR A
        SBC HL,DE
        EX DE,HL
        POP HL
        LD A,D
        OR E
        RET Z                   ; -0
        BIT 7,D
        SCF
        RET Z                   ; the magnitude was above 32768
        CCF
        RET
_big:
        POP HL
        SCF
        RET
_blank:
        LD A,(HL)
        CP ' '
        RET NZ
        INC HL
        JR _blank
_isdigit:                       ; CY unless A is a digit
        CP '0'
        RET C
        CP '9'+1
        CCF
        RET

B_MSGREDO:
        DB "?REDO",0Dh,0
B_MSGEXTRA:
        DB "?EXTRA IGNORED",0Dh,0

; Statement handlers for tokens 80h..B_LASTSTMT.
B_STMTTAB:
        DW B_END                ; 80h END
        DW B_FOR                ; 81h FOR
        DW B_RESET              ; 82h RESET
        DW B_SET                ; 83h SET
        DW B_CLS                ; 84h CLS
        DW B_L3ERR              ; 85h CMD
        DW B_SNERR              ; 86h RANDOM
        DW B_NEXT               ; 87h NEXT
        DW B_DATA               ; 88h DATA
        DW B_INPUT              ; 89h INPUT
        DW B_SNERR              ; 8Ah DIM
        DW B_SNERR              ; 8Bh READ
        DW B_LET                ; 8Ch LET
        DW B_GOTO               ; 8Dh GOTO
        DW B_RUN                ; 8Eh RUN
        DW B_IF                 ; 8Fh IF
        DW B_SNERR              ; 90h RESTORE
        DW B_GOSUB              ; 91h GOSUB
        DW B_RETURN             ; 92h RETURN
        DW B_REM                ; 93h REM
        DW B_STOP               ; 94h STOP
        DW B_REM                ; 95h ELSE
        DW B_SNERR              ; 96h TRON
        DW B_SNERR              ; 97h TROFF
        DW B_SNERR              ; 98h DEFSTR
        DW B_SNERR              ; 99h DEFINT
        DW B_SNERR              ; 9Ah DEFSNG
        DW B_SNERR              ; 9Bh DEFDBL
        DW B_SNERR              ; 9Ch LINE
        DW B_SNERR              ; 9Dh EDIT
        DW B_SNERR              ; 9Eh ERROR
        DW B_SNERR              ; 9Fh RESUME
        DW B_SNERR              ; A0h OUT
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
        DW B_SYSTEM             ; AEh SYSTEM
        DW B_SNERR              ; AFh LPRINT
        DW B_SNERR              ; B0h DEF
        DW B_POKE               ; B1h POKE
        DW B_PRINT              ; B2h PRINT
        DW B_CONT               ; B3h CONT
        DW B_LIST               ; B4h LIST
        DW B_SNERR              ; B5h LLIST
        DW B_SNERR              ; B6h DELETE
        DW B_SNERR              ; B7h AUTO
        DW B_CLEAR              ; B8h CLEAR
        DW B_CLOAD              ; B9h CLOAD
        DW B_CSAVE              ; BAh CSAVE
        DW B_NEW                ; BBh NEW
B_LASTSTMT EQU 0BBh
