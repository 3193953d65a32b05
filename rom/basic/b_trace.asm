; TRON and TROFF, and the trace they switch.

; TRON, TROFF: each new line shows its number as <n> while on.
B_TRONST:
        LD A,1
        DB 0FEh                 ; (CP n: steps over the XOR A)
B_TROFF:
        XOR A
        LD (B_TRON),A
        RET
B_TRACE:
        PUSH HL
        LD A,'<'
        CALL B_OUTCH
        EX DE,HL
        CALL B_PRTUNS
        POP HL
        LD A,'>'
        JP B_OUTCH
