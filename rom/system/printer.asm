; 058Dh: printer driver. Waits until the printer is ready (BREAK gives up
; and drops the byte), sends it, and counts lines on carriage return.

SPRDRV:
        RET C                   ; nothing to read
_wait:
        LD A,(SPRPORT)
        AND SPRMASK
        CP SPRREADY
        JR Z,_ready
        CALL SKBBRK
        JR Z,_wait
        LD A,C
        RET
_ready:
        LD A,C
        LD (SPRPORT),A
        CP 0Dh
        RET NZ
        PUSH HL
        LD HL,PRCOUNT
        INC (HL)
        LD A,(PRLINES)
        CP (HL)
        JR NZ,_counted
        LD (HL),1               ; a new page
_counted:
        POP HL
        LD A,C
        RET
