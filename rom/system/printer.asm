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

; BASIC's CLOAD program reader, in the room before 05D9h.
; One program from tape, line by line up to the zero link, loaded at
; B_TXTTAB, compared with memory or skipped (B_TAPEMODE 0/1/2).
; HL ends past the zero link (load and compare).
B_TAPEPROG:
        LD HL,(B_TXTTAB)
_line:
        CALL B_TAPEBYTE
        LD C,A
        CALL B_TAPEBYTE
        OR C
        RET Z
        CALL 022Ch              ; blink the tape asterisk (keeps registers)
        CALL B_TAPEBYTE
        CALL B_TAPEBYTE
_text:
        CALL B_TAPEBYTE
        OR A
        JR NZ,_text
        JR _line

B_MSGBAD:
        DB "BAD",0Dh,0
