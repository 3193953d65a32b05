; ATN, the power series behind the functions, and the power operator.

; FAC = ATN(FAC): 1/x beyond 1, then a shift by pi/6 down to |x| <= 0.27.
B_FNATN:
        CALL F_FNFLT
        LD HL,F_FACT
        LD A,(HL)
        PUSH AF                 ; the sign: ATN is odd
        RES 7,(HL)
        LD HL,F_ONE
        CALL F_CMPK
        PUSH AF                 ; beyond 1?
        JP M,_small
        CALL F_RECIP
_small:
        LD HL,F_TAN15
        CALL F_CMPK
        PUSH AF                 ; beyond tan 15 degrees?
        JP M,_series
        CALL B_PUSHFAC          ; (x * sqrt3 - 1) / (x + sqrt3)
        LD HL,F_SQRT3
        CALL F_ADDK
        CALL F_XSTK
        LD HL,F_SQRT3
        CALL F_MULK
        CALL F_SUBONE
        CALL B_POPARG
        CALL F_DIV
_series:
        LD A,81h                ; odd terms over their index, alternating
        CALL F_SERIES
        POP AF
        JP M,_nosixth
        LD HL,F_SIXTHPI
        CALL F_ADDK
_nosixth:
        POP AF
        JP M,_noflip
        CALL F_NEG
        LD HL,F_HALFPI
        CALL F_ADDK
_noflip:
        POP AF
        OR A
        RET P
        JP F_NEG

F_SFORM EQU F_NDIG      ; the series' form while it is summed
F_SK    EQU 4148h       ; the series' last exponent
F_SERW  EQU F_SAVE      ; the series' multiplier (x or x * x) ...
F_SERT  EQU F_SAVE+8    ; ... and its last term (number output is not busy)

; Sum a power series of x = FAC. A = its form: bit 7 odd powers only
; (x, x^3, ...; otherwise 1, x, x^2, ...), bit 6 each power over its
; factorial (otherwise over its exponent), bit 0 alternating signs. Stops
; when a term no longer changes the sum, which is kept on the stack.
F_SERIES:
        LD (F_SFORM),A
        LD DE,F_SERW
        CALL F_FACTODE          ; W = x
        LD A,(F_SFORM)
        OR A
        JP M,_odd
        CALL F_LDONE
        XOR A
        JR _start
_odd:
        CALL F_FACTOARG
        CALL F_MUL
        LD HL,F_SERW
        CALL F_XMEM             ; W = x * x, FAC = x
        LD A,1
_start:
        LD (F_SK),A
        CALL B_PUSHFAC          ; S
        LD DE,F_SERT
        CALL F_FACTODE          ; T
_loop:
        LD HL,F_SERT
        CALL F_LDFAC
        CALL F_FACTOARG
        LD HL,F_SERW
        CALL F_LDFAC
        CALL F_MUL              ; T * W
        LD A,(F_SFORM)
        RRA
        CALL C,F_NEG
        LD A,(F_SFORM)
        ADD A,A                 ; CY: odd powers, step 2
        LD A,(F_SK)
        INC A
        JR NC,_one
        INC A
_one:
        LD (F_SK),A
        CP 60
        JR NC,_done
        LD E,A
        LD D,0
        LD A,(F_SFORM)
        BIT 6,A
        JR Z,_store
        ; factorial form: divide by the integers up to the new k
        OR A
        JP P,_div
        LD B,E                  ; k (k - 1)
        DEC B
        LD HL,0
_kk:
        ADD HL,DE
        DJNZ _kk
        EX DE,HL
_div:
        CALL F_DIVINT
_store:
        LD DE,F_SERT
        CALL F_FACTODE
        LD A,(F_SFORM)
        AND 40h
        JR NZ,_add
        LD A,(F_SK)
        LD E,A
        LD D,0
        CALL F_DIVINT           ; the power over its exponent
_add:
        LD A,(F_FACE)
        OR A
        JR Z,_done
        LD B,A
        LD HL,7                 ; S's exponent
        ADD HL,SP
        LD A,(HL)
        SUB B
        JR C,_sum
        LD B,A
        LD A,(F_LEN)
        ADD A,A
        ADD A,A
        ADD A,A
        SUB 6                   ; a few guard bits below the type's own
        CP B
        JR C,_done
_sum:
        CALL F_ARGPOP
        CALL F_ADD
        CALL B_PUSHFAC
        JP _loop
_done:
        CALL B_POPFAC           ; FAC = S
        RET

; FAC = FAC / DE (DE a positive integer).
F_DIVINT:
        EX DE,HL
        CALL B_PUSHFAC          ; (HL kept)
        XOR A
        CALL F_UTOF
        CALL F_ARGPOP
        JP F_DIV

