; INP, OUT and VARPTR: the machine's ports and memory from BASIC.

; INP(port)
B_FNINP:
        CALL B_PARENINT
        CALL B_CHKBYTE
        PUSH HL
        LD C,A
        IN L,(C)
        LD H,0
        JP B_RETINT

; OUT port, value
B_OUT:
        CALL B_GETBYTE
        PUSH AF
        RST 08h
        DB ','
        CALL B_GETBYTE
        POP BC
        LD C,B
        OUT (C),A
        RET

; VARPTR(v): the address of the variable's value (of a string's descriptor).
B_FNVARPTR:
        RST 08h
        DB '('
        CALL B_GETVAR           ; (HL ends on a non-blank)
        RST 08h
        DB ')'
        PUSH HL
        EX DE,HL
        JP B_RETINT
