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
        LD HL,F_ONE
        CALL F_SUBK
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

; Sum a power series of x = FAC. A = its form: bit 7 odd powers only
; (x, x^3, ...; otherwise 1, x, x^2, ...), bit 6 each power over its
; factorial (otherwise over its exponent), bit 0 alternating signs. Stops
; when a term no longer changes the sum.
F_SERIES:
        LD (F_SFORM),A
        PUSH IX
        LD HL,-24               ; sum, term, multiplier
        ADD HL,SP
        LD SP,HL
        PUSH HL
        POP IX
        LD C,16
        CALL F_STIX             ; W = x
        LD A,(F_SFORM)
        OR A
        JP M,_odd
        LD HL,F_ONE
        CALL F_LDFAC
        XOR A
        JR _start
_odd:
        CALL F_STS
        CALL F_FACTOARG
        CALL F_MUL
        LD C,16
        CALL F_STIX             ; W = x * x
        CALL F_LDS
        LD A,1
_start:
        LD (F_SK),A
        CALL F_STS             ; S
        LD C,8
        CALL F_STIX             ; T
_loop:
        LD C,8
        CALL F_LDIX
        CALL F_FACTOARG
        LD C,16
        CALL F_LDIX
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
        LD C,8
        CALL F_STIX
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
        LD A,(IX+7)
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
        CALL F_FACTOARG
        CALL F_LDS
        CALL F_ADD
        CALL F_STS
        JR _loop
_done:
        CALL F_LDS
        LD HL,24
        ADD HL,SP
        LD SP,HL
        POP IX
        RET

; FAC <-> the eight bytes at IX + C.
F_IXADR:
        PUSH IX
        POP HL
        LD B,0
        ADD HL,BC
        RET
F_LDS:
        LD C,0                  ; the sum
F_LDIX:
        CALL F_IXADR
        JP F_LDFAC
F_STS:
        LD C,0
F_STIX:
        CALL F_IXADR
        EX DE,HL
        JP F_FACTODE

; FAC = FAC / DE (DE a positive integer).
F_DIVINT:
        LD (F_TMP),DE
        CALL B_PUSHFAC
        LD HL,(F_TMP)
        XOR A
        CALL F_UTOF
        CALL F_FACTOARG
        CALL B_POPFAC
        JP F_DIV

