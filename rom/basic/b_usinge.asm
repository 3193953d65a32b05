; PRINT USING: a number in E notation. The mantissa gets the field's digit
; places before the point less one kept for the sign (unless the field has a
; sign of its own): a negative number takes that place from the digits, so
; it shows no 0 before the point (-.86E-01). Then the exponent, E+nn (D+nn
; for a double), then a sign behind; 0 has the exponent 0.

U_EXPO:
        LD A,(U_FLAGS)
        AND 12
        LD A,(U_BEFORE)
        JR NZ,_places
        DEC A
        JP M,_places
        LD HL,F_SGNCH
        BIT 7,(HL)
        JR Z,_places
        LD (U_BEFORE),A
_places:
        LD B,A
        LD A,(F_K)
        INC A
        SUB B                   ; the exponent
        LD C,A
        LD A,(F_FACE)
        OR A
        JR NZ,_nonzero
        LD C,A                  ; (0 for 0)
_nonzero:
        LD A,B
        DEC A
        LD (F_K),A              ; the mantissa's first digit's place
        LD A,C
        PUSH AF
        NEG
        CALL F_SCALE10
        CALL U_FIXED
        LD DE,B_NUMBUF
        LD A,(F_NDIG)
        CP 16
        LD A,'E'
        JR NZ,_letter
        DEC A
_letter:
        LD (DE),A
        INC DE
        POP AF
        CALL F_EXPTXT
        LD A,(U_FLAGS)
        AND 8
        CALL NZ,U_BEHIND
        XOR A
        LD (DE),A
        JP U_PRTBUF
