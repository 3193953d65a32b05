; Numbers to text.

; The number in FAC -> B_NUMBUF as PRINT shows it: a blank or a minus, the
; digits, 00h. Integers as they are; a single shows at most 6 significant
; digits and a double 16, rounded, in E (D) notation when the first digit's
; place lies beyond them or below the hundredths.
B_NUMTOSTR:
        LD A,(B_VALTYP)
        CP 2
        JP Z,B_INTTOSTR
        LD (F_VTYPE),A          ; (number input is not busy)
        CP 8
        LD BC,'E'*256+6
        JR NZ,_sng
        LD BC,'D'*256+16
_sng:
        LD A,C
        LD (F_NDIG),A
        LD A,B
        LD (F_LETTER),A
        LD A,(F_FACE)
        OR A
        JR NZ,_nz
        LD HL,' '+'0'*256
        LD (B_NUMBUF),HL
        LD (B_NUMBUF+2),A
        LD (F_K),A              ; (PRINT USING's first digit's place)
        RET
_nz:
        LD A,(F_FACT)
        RLA
        SBC A,A
        AND '-'-' '
        ADD A,' '
        LD (F_SGNCH),A
        LD HL,F_FACT
        RES 7,(HL)
        LD DE,F_SAVE
        CALL F_FACTODE
        LD A,(F_FACE)           ; first guess of the decimal exponent:
        SUB 129                 ; (binary exponent - 1) * log10(2)
        LD L,A
        ADD A,A
        SBC A,A
        LD H,A
        LD DE,77                ; * 77 / 256 (no overflow: |e| < 130)
        CALL B_IMUL
        LD A,H
        LD (F_K),A
_try:
        LD HL,F_SAVE
        CALL F_LDFAC
        LD A,(F_VTYPE)
        LD (B_VALTYP),A
        LD A,(F_NDIG)
        DEC A
        LD HL,F_K
        SUB (HL)
        CALL F_SCALE10          ; in the type's precision, as Level II does
        LD A,8                  ; the digits are then taken in double precision
        CALL B_CONV
        LD HL,F_HALF
        CALL F_ADDK
        CALL F_WHOLEARG
        LD BC,0                 ; B = digits, C = those from the lowest
        LD E,C                  ; non-zero one up (E = 0 below it)
_dig:
        CALL F_DIV10
        PUSH AF
        INC B
        OR E
        LD E,A
        JR Z,_zero
        INC C
_zero:
        LD D,8                  ; (HL below ARG)
        XOR A
_or:
        INC HL
        OR (HL)
        DEC D
        JR NZ,_or
        OR A
        JR NZ,_dig
        LD A,(F_NDIG)
        CP B
        JR Z,_format
        LD HL,F_K               ; one digit too many or too few: move the point
        INC (HL)
        JR C,_drop
        DEC (HL)
        DEC (HL)
_drop:
        POP AF
        DJNZ _drop
        JR _try
_format:
        LD E,C                  ; E = significant digits
        LD A,(F_K)
        LD C,A
        CP 0FEh
        JR NC,_small            ; k = -1 or -2: fixed, zeros after the point
        LD A,B                  ; (the digits of the type)
        DEC A
        CP C
        LD D,1
        JR C,_out               ; E notation: one digit before the point
        LD A,C
        INC A
        LD D,A                  ; fixed: k+1 digits before the point
        JR _fixed
_small:
        CPL
        LD C,A                  ; zeros after the point: -(k+1)
        LD D,0FFh
_fixed:
        XOR A
        LD (F_LETTER),A
_out:
        ; D = digits before the point (FFh: the point comes first, then C
        ; zeros), E = significant digits
        LD HL,B_NUMBUF
        LD A,(F_SGNCH)
        LD (HL),A
        INC HL
        LD A,D
        INC A
        JR NZ,_nolead
        LD (HL),'.'
        INC HL
        INC C
_lead:
        DEC C
        JR Z,_digits
        LD (HL),'0'
        INC HL
        JR _lead
_nolead:
        LD A,D                  ; E = max(significant, before the point)
        CP E
        JR C,_digits
        LD E,D
_digits:
        LD C,0                  ; (B = the digits on the stack)
_loop:
        LD A,C
        CP E
        JR NC,_skip
        CP D
        JR NZ,_nopt
        LD (HL),'.'
        INC HL
_nopt:
        POP AF
        ADD A,'0'
        LD (HL),A
        INC HL
        PUSH AF                 ; for the POP below
_skip:
        POP AF
        INC C
        DJNZ _loop
        LD A,(F_LETTER)
        OR A
        JR Z,_term
        LD (HL),A
        INC HL
        LD A,(F_K)
        CALL F_EXPHL
        EX DE,HL
_term:
        LD (HL),0
        RET

; The whole part of the positive double in FAC as a 64-bit number in ARG.
F_WHOLEARG:
        CALL F_FACTOARG
        LD HL,F_ARGT
        SET 7,(HL)
        XOR A
        LD (F_ARGG),A
        LD A,(F_FACE)
        CPL
        ADD A,193               ; 192 - exponent
        JP F_ARGSHR

; The exponent A (signed) as a sign and two digits at DE; DE ends after them.
F_EXPTXT:
        EX DE,HL
F_EXPHL:                        ; the same at HL; DE ends after them
        LD (HL),'+'
        OR A
        JP P,_sign
        NEG
        LD (HL),'-'
_sign:
        INC HL
        LD (HL),'0'-1
_tens:
        INC (HL)
        SUB 10
        JR NC,_tens
        INC HL
        ADD A,'0'+10
        LD (HL),A
        INC HL
        EX DE,HL
        RET
