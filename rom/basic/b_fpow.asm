; The power operator.

; FAC = FAC ^ ARG. A whole power by squaring and multiplying (exact where
; the numbers allow); otherwise EXP(y * LOG(x)), which needs x > 0.
F_POW:
        CALL F_SWAP
        CALL B_PUSHFAC          ; y
        CALL F_SWAP
        CALL B_PUSHFAC          ; x
        CALL F_SWAP
        CALL F_FIX
        JR NZ,_general
        CALL F_WHOLE
        JR C,_general
        PUSH AF                 ; the power's sign
        LD B,16
_skip:                          ; to the first set bit
        ADD HL,HL
        JR C,_first
        DJNZ _skip
        CALL F_LDONE            ; x ^ 0
        JR _sign
_first:
        PUSH HL
        PUSH BC
        LD HL,6
        ADD HL,SP
        CALL F_LDFAC            ; x
        POP BC
        POP HL
_bits:
        DEC B
        JR Z,_sign
        ADD HL,HL               ; the next bit (CY), kept over the square
        PUSH HL
        PUSH BC
        PUSH AF
        CALL F_FACTOARG
        CALL F_MUL
        POP AF
        JR NC,_sq
        LD HL,6
        ADD HL,SP
        CALL F_LDARG            ; * x
        CALL F_MUL
_sq:
        POP BC
        POP HL
        JR _bits
_sign:
        POP AF
        OR A
        JP P,_drop
        CALL F_RECIP
_drop:
        CALL B_DROPFAC
        JP B_DROP8
_general:
        CALL B_POPFAC           ; x
        CALL F_SIGN
        JR NZ,_log              ; (LOG stops a negative x with ?FC)
        CALL B_DROPFAC          ; 0 ^ y
        JP F_ZERO
_log:
        CALL F_LOG
        CALL B_POPARG
        CALL F_MUL
        JP F_EXP

