; Scaling by powers of ten.

; FAC = FAC * 10^A (A signed), one power of ten at a time, each step
; rounded, in the type's own precision: Level II reads and scales its
; numbers so (1.00000006# reads as ...4E 59 D9 80 00 00 00 81 only this way).
F_SCALE10:
        OR A
        RET Z
        PUSH AF
        LD HL,F_P10TAB          ; 10
        CALL F_LDARG
        POP AF
        PUSH AF
        OR A
        JP M,_div
        CALL F_MUL
        POP AF
        DEC A
        JR F_SCALE10
_div:
        CALL F_DIV
        POP AF
        INC A
        JR F_SCALE10
