; 058Dh: printer driver. Waits until the printer is ready (BREAK gives up
; and drops the byte), sends it, and counts lines on carriage return. A form
; feed (0Ch) is sent as new lines up to the top of the next page.
SPRDRV:
        RET C                   ; nothing to read
        CP 0Ch
        LD B,0
        JR NZ,_wait
        DEC B                   ; B = FFh while a form feed is sent
        LD C,0Dh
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
        LD A,(HL)
        POP HL
        DEC A                   ; 0 at the top of a page
        AND B
        JR NZ,_wait
        LD A,C
        RET

; BASIC's CSAVE/CLOAD name, in the room before 05D9h.
; String expression -> its first character in B_TAPENAME; Z if it is empty.
B_GETNAME:
        CALL B_EVAL
        CALL B_CHKSTR
        PUSH HL
        CALL B_FRESTR
        LD A,C
        OR A
        JR Z,_empty
        LD A,(DE)
        LD (B_TAPENAME),A
_empty:
        POP HL
        RET
