; The numeric functions that need floating point: SQR, SIN, COS, TAN, ATN,
; LOG, EXP, and the power operator.

B_FNSQR:
        CALL F_FNFLT
F_SQR:
        CALL F_SIGN
        RET Z
        JP M,B_FCERR
        CALL B_PUSHFAC          ; a
        LD HL,F_FACT            ; first guess from a = m * 2^e: the mantissa
        SET 7,(HL)              ; (1 + m) / 2 for e even, (m + 0.5) / 2 for e
        SRL (HL)                ; odd, the exponent halved; within 6 percent
        DEC HL
        RR (HL)
        DEC HL
        RR (HL)
        LD A,(F_FACE)
        SUB 128
        SRA A
        JR NC,_even
        INC A                   ; (e + 1) / 2
        INC HL
        INC HL
        RES 6,(HL)
_even:
        ADD A,128
        LD (F_FACE),A
        LD B,3                  ; Newton steps
_step:
        PUSH BC
        CALL B_PUSHFAC          ; g
        CALL F_FACTOARG
        LD HL,10
        ADD HL,SP
        CALL F_LDFAC
        CALL F_DIV              ; a / g
        CALL B_POPARG
        CALL F_ADD              ; + g
        LD HL,F_FACE            ; / 2
        DEC (HL)
        POP BC
        DJNZ _step
; JP here: drop eight bytes from the stack, then return.
B_DROP8:
        POP HL
        POP HL
        POP HL
        POP HL
        RET

; Drop eight bytes from under the return address (AF, BC kept).
B_DROPFAC:
        POP DE
        POP HL
        POP HL
        POP HL
        POP HL
        PUSH DE
        RET

; The functions' argument in parentheses, as a single; then the routine
; whose address the caller's CALL left on the stack runs, its RET going
; where B_FNARG's would.
F_FNFLT:
        CALL B_FNARG
        CALL B_FLTARG
        POP BC                  ; B_FNARG's return, the text pointer
        POP DE
        POP HL                  ; the routine
        PUSH DE
        PUSH BC
        JP (HL)

B_FNTAN:
        CALL F_FNFLT
        CALL B_PUSHFAC
        CALL F_COS
        CALL F_XSTK             ; x, cos kept
        CALL F_SIN
        CALL B_POPARG
        JP F_DIV

; FAC = COS(FAC) = SIN(FAC + pi/2)
B_FNCOS:
        CALL F_FNFLT
F_COS:
        LD HL,F_HALFPI
        CALL F_ADDK
        JR F_SIN
; FAC = SIN(FAC): reduced to a quarter turn, then the series.
B_FNSIN:
        CALL F_FNFLT
F_SIN:
        LD HL,F_TWOPI
        CALL F_LDARG
        CALL F_DIV              ; turns
        CALL B_PUSHFAC
        CALL F_INT
        CALL F_ARGPOP
        CALL F_SUB              ; 0 <= t < 1
        LD A,(F_FACE)
        CP 80h                  ; (0.5 and above have exponent 80h)
        JR C,_low
        CALL F_SUBONE           ; t - 1: -0.5 <= t < 0
_low:
        LD HL,F_FACT            ; beyond a quarter either way: mirror to
        LD A,(HL)               ; +-0.5 - t, as -(|t| - 0.5) with t's sign
        PUSH AF
        RES 7,(HL)
        LD A,(F_FACE)
        CP 7Fh                  ; below 0.25
        JR C,_near
        LD HL,F_HALF
        CALL F_SUBK
        CALL F_NEG
_near:
        POP AF
        OR A
        CALL M,F_NEG
_series:
        LD HL,F_TWOPI
        CALL F_MULK             ; -pi/2 <= x <= pi/2
        LD A,0C1h               ; odd terms, alternating, factorials
        JP F_SERIES

; FAC = EXP(FAC) = 2^n * e^r with r = FAC - n * ln 2, 0 <= r < ln 2.
B_FNEXP:
        CALL F_FNFLT
F_EXP:
        LD HL,F_LOG2E
        CALL F_MULK
        CALL B_PUSHFAC
        CALL F_INT
        LD A,(F_FACE)
        CP 128+9                ; |n| < 256
        JR NC,_big
        CALL F_WHOLE            ; HL = |n|, A = sign
        PUSH HL
        PUSH AF
        CALL F_FACTOARG
        LD HL,4
        ADD HL,SP
        CALL F_LDFAC
        CALL F_SUB              ; the fraction
        LD HL,F_LN2
        CALL F_MULK
        LD A,40h                ; all terms, factorials
        CALL F_SERIES
        POP AF
        POP BC
        CALL B_DROPFAC          ; the saved value
        LD B,C
        OR A
        LD HL,F_FACE
        LD A,(HL)
        JP M,_down
        SCF                     ; ?OV from 2^126 on (the top exponent
        ADC A,B                 ; stays unused, as on Level II)
        JP C,B_OVERR
        DEC A
        LD (HL),A
        RET
_down:
        SUB B
        JP C,F_ZERO
        JP Z,F_ZERO
        LD (HL),A
        RET
_big:
        CALL B_DROPFAC
        LD A,(F_FACT)
        OR A
        JP P,B_OVERR
        JP F_ZERO

; FAC = LOG(FAC) = e * ln 2 + 2 atanh((m - 1) / (m + 1)), m in [0.7, 1.4).
B_FNLOG:
        CALL F_FNFLT
F_LOG:
        CALL F_SIGN
        DEC A
        JP NZ,B_FCERR           ; not above 0
        LD HL,F_FACE
        LD A,(HL)
        SUB 128
        LD (F_K),A              ; binary exponent
        LD (HL),128             ; m in [0.5, 1)
        LD HL,F_SQRTH
        CALL F_CMPK
        JP P,_ok
        LD HL,F_FACE
        INC (HL)
        LD HL,F_K
        DEC (HL)
_ok:
        CALL B_PUSHFAC          ; m
        CALL F_SUBONE           ; m - 1
        CALL F_XSTK
        LD HL,F_ONE
        CALL F_ADDK             ; m + 1
        CALL F_ARGPOP
        CALL F_DIV
        LD A,80h                ; odd terms over their index, not alternating
        CALL F_SERIES
        LD HL,F_FACE
        LD A,(HL)
        OR A
        JR Z,_zero
        INC (HL)                ; * 2
_zero:
        CALL B_PUSHFAC
        LD A,(F_K)              ; the exponent, as a number of the type
        LD L,A
        ADD A,A
        SBC A,A
        LD H,A
        LD (B_FAC),HL
        CALL F_ITOF
        LD HL,F_LN2
        CALL F_MULK
        CALL B_POPARG
        JP F_ADD

