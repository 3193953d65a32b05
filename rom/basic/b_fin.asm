; Text to numbers.

; Decimal number at HL (A = its first character, as from B_CHRGOT) ->
; FAC: integer when it has only digits and fits, otherwise single, or
; double with more than 7 digits, a D exponent or #. HL ends after it.
B_NUMCONST:
        PUSH HL
        CALL B_UNSCONST
        JR C,_float
        PUSH HL
        LD HL,_marks
        LD BC,5
        CPIR
        POP HL
        JR Z,_float
        BIT 7,D
        JR NZ,_float
        POP BC
        PUSH HL
        EX DE,HL
        JP B_RETINT
_marks:
        DB ".ED!#"
_float:
        POP HL                  ; on into F_VAL

; Any decimal number at HL -> FAC, single or double.
F_VAL:
        PUSH HL
        LD HL,411Ch
        CALL F_ZERO8
        LD (F_VTYPE),A
        LD (F_FACS),A
        POP HL
        LD BC,0                 ; B = power of ten, C = digits kept
        LD D,B                  ; D = FFh after the point
        CALL B_CHRGOT
_next:
        JR NC,_other
        SUB '0'
        LD E,A
        OR C
        JR Z,_place             ; a leading zero: only its place counts
        LD A,C
        CP 18
        JR NC,_over
        INC C
        LD A,E
        CALL F_MUL10ADD
_place:
        LD A,D                  ; after the point: one power of ten less
        OR A
        JR Z,_get
        DEC B
        JR _get
_over:
        LD A,D                  ; beyond what the mantissa holds
        OR A
        JR NZ,_get
        INC B
_get:
        CALL B_CHRGET
        JR _next
_other:
        CP '.'
        JR NZ,_letter
        LD A,D
        OR A
        JR NZ,_end
        DEC D
        JR _get
_letter:
        LD E,4
        CP 'E'
        JR Z,_expo
        CP '!'
        JR Z,_suffix
        LD E,8
        CP '#'
        JR Z,_suffix
        CP 'D'
        JR NZ,_end
_expo:
        LD A,E
        LD (F_VTYPE),A
        CALL B_CHRGET
        LD E,0                  ; sign of the exponent
        CP TK_PLUS
        JR Z,_plus
        CP '+'
        JR Z,_plus
        CP TK_MINUS
        JR Z,_minus
        CP '-'
        JR NZ,_edigits
_minus:
        DEC E
_plus:
        CALL B_CHRGET
_edigits:
        PUSH DE
        CALL B_UNSCONST
        LD A,D
        OR A
        LD A,E
        POP DE
        JR NZ,_big
        CP 100
        JR C,_eok
_big:
        LD A,99
_eok:
        INC E
        JR NZ,_epos
        NEG
_epos:
        ADD A,B
        LD B,A
        JR _end
_suffix:
        LD A,E
        LD (F_VTYPE),A
        CALL B_CHRGET
_end:
        PUSH HL
        PUSH BC
        LD A,(F_VTYPE)
        OR A
        JR NZ,_typed
        LD A,C
        CP 8
        LD A,4
        JR C,_typed
        LD A,8
_typed:
        PUSH AF
        LD A,8
        LD (B_VALTYP),A
        LD A,192
        LD (F_FACE),A
        CALL F_NORMSH
        POP AF
        LD (B_VALTYP),A
        CALL F_ROUND
        POP BC
        LD A,B
        CALL F_SCALE10
        POP HL
        JP B_CHRGOT

; Decimal digits at HL -> DE; CY if above 65535 (then DE is not the value).
; HL ends after them, A = the next character as from B_CHRGOT.
B_UNSCONST:
        LD DE,0
_digit:
        CALL B_CHRGOT
        RET NC
        SUB '0'
        PUSH HL
        LD H,D
        LD L,E
        ADD HL,HL
        JR C,_ov
        ADD HL,HL
        JR C,_ov
        ADD HL,DE
        JR C,_ov
        ADD HL,HL
        JR C,_ov
        LD E,A
        LD D,0
        ADD HL,DE
        JR C,_ov
        EX DE,HL
        POP HL
        INC HL
        JR _digit
_ov:
        POP HL
        RET

; The 64-bit whole number at 411Ch-4123h = itself * 10 + A. BC, DE, HL kept.
F_MUL10ADD:
        PUSH BC
        PUSH DE
        PUSH HL
        PUSH AF
        LD HL,411Ch
        LD DE,F_TMP
        CALL F_COPY8
        CALL _dbl
        CALL _dbl
        LD DE,411Ch
        LD HL,F_TMP
        LD B,8
        CALL F_ADDN
        CALL _dbl
        POP AF
        LD HL,411Ch
        ADD A,(HL)
        LD (HL),A
        JR NC,_added
_carry:                         ; (at most 18 digits: it never runs off the top)
        INC HL
        INC (HL)
        JR Z,_carry
_added:
        POP HL
        POP DE
        POP BC
        RET
_dbl:
        LD HL,411Ch
        LD B,8
        OR A
_rl:
        RL (HL)
        INC HL
        DJNZ _rl
        RET

; The 64-bit whole number in ARG (4126h-412Dh) /= 10; A = the remainder,
; HL = the byte below ARG. BC and DE kept.
F_DIV10:
        PUSH BC
        LD HL,F_ARGT
        LD B,8
        XOR A
_byte:
        PUSH BC
        LD C,(HL)
        LD B,A
        OR C
        LD A,B
        LD B,8
        JR Z,_zero              ; nothing yet: a 0 (the top bytes of a small number)
_bit:
        SLA C
        RLA
        CP 10
        JR C,_no
        SUB 10
        INC C
_no:
        DJNZ _bit
_zero:
        LD (HL),C
        DEC HL
        POP BC
        DJNZ _byte
        POP BC
        RET

