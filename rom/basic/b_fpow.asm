; The power operator.

; FAC = FAC ^ ARG, always in single precision (a double operand is rounded
; to a single first) and always through logarithms: x ^ y = EXP(y * LOG(x)),
; so even whole powers are inexact as Level II's are (2^12 is 4095.998).
; A negative x takes a whole y only, the result negative for an odd y;
; 0 ^ 0 is 1, 0 ^ y is 0 for y > 0 and ?/0 for y < 0.
F_POW:
        LD A,(B_VALTYP)         ; ARG has FAC's type by now
        LD (B_RTYPE),A
        LD A,4
        CALL B_BOTHTO
        CALL F_SWAP
        CALL B_PUSHFAC          ; y
        CALL F_SWAP
        CALL F_SIGN             ; x's sign
        JR Z,_zero
        LD (F_SGNCH),A          ; bit 7 clear: a positive result
        JP P,_log
        CALL F_XSTK             ; FAC = y, x on the stack
        CALL F_FIX
        JP NZ,B_FCERR           ; a negative x needs a whole y
        CALL F_WHOLE            ; L bit 0: y odd (HL = 0 beyond 65535)
        LD A,L
        RRCA
        LD (F_SGNCH),A          ; bit 7: the result's sign (number output is not busy)
        CALL F_XSTK
        LD HL,F_FACT
        RES 7,(HL)              ; |x|
_log:
        CALL F_LOG
        CALL B_POPARG           ; y
        CALL F_MUL
        CALL F_EXP
        CALL F_SNAP
        LD A,(F_SGNCH)
        RLA
        RET NC
        JP F_NEG
_zero:
        CALL B_POPFAC           ; y
        CALL F_SIGN
        JP M,B_DZERR
        JP Z,F_LDONE            ; 0 ^ 0
        JP F_ZERO
