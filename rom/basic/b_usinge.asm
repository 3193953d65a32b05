; PRINT USING: a number in E notation. The mantissa gets the field's digit
; places before the point less one kept for the sign (unless the field has a
; sign of its own), then the exponent as E+nn.

U_EXPO:
        XOR A
        LD (F_K),A
        LD A,(F_SGNCH)
        PUSH AF
        CALL B_PUSHFAC
        CALL B_NUMTOSTR         ; for F_K: the first digit's place
        CALL B_POPFAC
        POP AF
        LD (F_SGNCH),A
        LD A,(U_FLAGS)
        AND 12
        LD A,(U_BEFORE)
        JR NZ,_places
        DEC A
        JP P,_places
        XOR A
_places:
        LD B,A
        LD A,(F_K)
        INC A
        SUB B                   ; the exponent
        PUSH AF
        NEG
        CALL F_SCALE10
        CALL U_FIXED
        LD DE,B_NUMBUF
        LD A,'E'
        LD (DE),A
        INC DE
        POP AF
        CALL F_EXPTXT
        XOR A
        LD (DE),A
        JP U_PRTBUF
