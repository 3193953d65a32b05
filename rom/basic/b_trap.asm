; Error trapping: ON ERROR GOTO, RESUME, ERROR.

; Called by B_ERROR with HL = the line of the error: when a program set ON
; ERROR GOTO and is not in its handler already, the handler's line runs
; next, on the stack the statement had. Otherwise it returns.
B_TRAP:
        LD A,H
        AND L
        INC A
        RET Z                   ; direct mode
        LD DE,(B_ONERRLN)
        LD A,D
        OR E
        RET Z
        LD A,(B_ERRFLG)
        OR A
        RET NZ                  ; an error in the handler stops the program
        INC A
        LD (B_ERRFLG),A
        LD HL,(B_SAVTXT)
        LD (B_RESPTR),HL
        LD SP,(B_STMTSP)
        LD HL,B_TMPDSC
        LD (B_TMPPTR),HL
        LD HL,B_NEWSTT
        PUSH HL
        JP B_GOTOLINE

; ON ERROR GOTO line (0: no trap; in the handler, the error stops the
; program as it would have without one).
B_ONERROR:
        RST 10h                 ; past ERROR
        RST 08h
        DB TK_GOTO
        CALL B_LINGET
        LD (B_ONERRLN),DE
        LD A,D
        OR E
        RET NZ
        LD A,(B_ERRFLG)
        OR A
        RET Z
        LD HL,(B_ERRLIN)
        LD (B_CURLIN),HL
        LD A,(B_ERRCODE)        ; (CY clear)
        RRA
        INC A
        JR B_RAISE

; RESUME (or RESUME 0): the statement with the error again; RESUME NEXT:
; the one after it; RESUME line.
B_RESUME:
        PUSH AF                 ; the character after RESUME, as B_CHRGOT
        LD A,(B_ERRFLG)
        OR A
        LD E,19
        JP Z,B_ERROR            ; ?RW
        XOR A
        LD (B_ERRFLG),A
        POP AF
        JR Z,_go                ; RESUME: the statement again (NC)
        CP TK_NEXT
        SCF
        JR Z,_go                ; RESUME NEXT: the one after it (CY)
        CALL B_LINGET
        LD A,D
        OR E
        JP NZ,B_GOTOLINE        ; RESUME 0 is RESUME (NC)
_go:
        POP DE
        LD HL,(B_ERRLIN)
        LD (B_CURLIN),HL
        LD HL,(B_RESPTR)
        JP NC,B_NEWSTT
        LD A,(HL)
        OR A
        JR NZ,_skip
        INC HL                  ; past the line's link and number
        INC HL
        INC HL
        INC HL
_skip:
        RST 10h
        CALL B_DATA
        JP B_NEWSTT

; ERROR n: as if error n had happened.
B_ERRORST:
        CALL B_GETBYTE
        OR A
        JP Z,B_FCERR
; Error A.
B_RAISE:
        LD E,A
        JP B_ERROR
