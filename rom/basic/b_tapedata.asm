; PRINT #-1 and INPUT #-1: data records on tape. A record is the leader and
; its sync byte, the items as PRINT writes them with a comma between two,
; and 0Dh. The motor stays on from record to record until BASIC is back at
; READY, so a program's records make one tape.

; "#" -1 or -2 "," -> A = the deck (0 or 1).
B_TAPEDEV:
        RST 10h
        CALL B_EVALINT
        LD A,E
        CPL
        INC D
        JR NZ,_bad
        CP 2
        JR NC,_bad
        PUSH AF
        RST 08h                 ; (B_EVALINT ends on a non-blank)
        DB ','
        POP AF
        RET
_bad:
        JP B_FCERR

; PRINT #-n, items (entered from PRINT on the "#").
B_PRTTAPE:
        CALL B_TAPEDEV
        PUSH HL
        CALL 0212h              ; motor on
        CALL 0287h              ; leader and sync byte
        LD A,0FFh
        LD (OUTDEV),A
        POP HL
        CALL B_CHRGOT
        CALL B_PRINT
        JP B_TOVIDEO

; The next line of an INPUT reply into B_BUF: from the keyboard with "? ",
; or a record from tape for INPUT #. HL = B_BUF-1; CY on BREAK.
B_REPLY:
        LD A,(B_INTAPE)
        OR A
        JP Z,B_QINPUT
        DEC A
        PUSH DE
        CALL 0212h
        CALL 0296h              ; leader and sync byte
        LD HL,B_BUF
        LD B,B_BUFLEN
_byte:
        CALL B_TAPEIN
        CP 0Dh
        JR Z,_end
        LD (HL),A
        INC HL
        DJNZ _byte
_end:
        LD (HL),0
        POP DE
        LD HL,B_BUF-1
        OR A
        RET
