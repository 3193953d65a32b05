; Conversions between the numeric types, and between numbers and text.

F_SAVE  EQU 4138h       ; number output: the value being converted (8 bytes)
F_K     EQU 4150h       ; number output: decimal exponent of the first digit
F_NDIG  EQU 4151h       ; number output: significant digits of the type (6, 16)
F_LETTER EQU 40D8h      ; number output: E, D, or 0 for fixed notation
F_VTYPE EQU 40D9h       ; number input: type forced by E D ! # (0 = by digits)
F_SGNCH EQU 40DAh       ; number output: the sign character

; Convert the number in FAC to type A (2, 4 or 8). ?OV when it does not fit
; an integer; a double becomes a single rounded (a half away from zero), and
; goes through the single on its way to an integer, as on Level II.
B_CONV:
        LD HL,B_VALTYP
        CP (HL)
        RET Z
        CP 2
        JR NZ,_float
        LD A,4
        CALL B_CONV
        JP F_FTOI
_float:
        LD C,(HL)
        LD (HL),A
        DEC C
        DEC C
        JR Z,F_ITOF
        CP 4
        JR NZ,_double
        CALL F_UNPKFAC
        JP F_ROUND
_double:
        LD HL,0                 ; single to double: the low bytes are zero
        LD (411Dh),HL
        LD (411Fh),HL
        RET

; The integer in FAC becomes a float of the type already in B_VALTYP.
F_ITOF:
        LD HL,(B_FAC)
        LD A,H
        AND 80h
        PUSH AF
        CALL B_IABS
        POP AF
; HL unsigned, sign A (80h negative) -> FAC of the type in B_VALTYP.
F_UTOF:
        LD (F_FACS),A
        LD (4122h),HL
        LD HL,0
        LD (411Ch),HL
        LD (411Eh),HL
        LD (4120h),HL
        LD A,144
        LD (F_FACE),A
        JP F_NORM

; FAC = FIX(FAC): the fraction dropped. NZ if any bit was dropped.
F_FIX:
        LD A,(F_FACE)
        SUB 129
        JR NC,_whole
        ADD A,129               ; |x| < 1 (Z: it is 0)
        RET Z
        CALL F_ZERO
        OR 1
        RET
_whole:
        INC A
        LD C,A                  ; bits before the point
        LD A,(F_LEN)
        DEC A
        ADD A,A
        ADD A,A
        ADD A,A
        SUB C                   ; bits after it
        JR C,_none
        JR Z,_none
        LD C,A
        CALL F_PTRS
        INC HL
        LD D,0                  ; the dropped bits
_loop:
        LD A,C
        SUB 8
        JR C,_part
        LD C,A
        LD A,(HL)
        OR D
        LD D,A
        LD (HL),0
        INC HL
        JR _loop
_part:
        ADD A,8                 ; the bits left in this byte
        JR Z,_done
        LD B,A
        LD A,0FFh
_mask:
        ADD A,A
        DJNZ _mask
        LD E,A
        CPL
        AND (HL)
        OR D
        LD D,A
        LD A,E
        AND (HL)
        LD (HL),A
_done:
        LD A,D
        OR A
        RET
_none:
        XOR A
        RET

; INT and FIX as functions, of a single or a double: below 2^15 in size the
; number is rounded to a single first and the result is an integer (so
; INT(.999999999#) is 1 and INT(32767.99999999#) ?OV, as on Level II).
F_FNFIX:
        LD HL,F_FIX
        JR F_FNWHOLE
F_FNINT:
        LD HL,F_INT
F_FNWHOLE:
        LD A,(F_FACE)
        CP 90h
        JR NC,_go               ; 2^15 and more: the number itself
        LD DE,B_USRARG          ; last, to an integer
        PUSH DE
        PUSH HL                 ; the routine, on the single
        LD A,4
        JP B_CONV
_go:
        JP (HL)

; FAC = INT(FAC): the largest whole number not above it.
F_INT:
        LD A,(F_FACT)
        PUSH AF
        CALL F_FIX
        POP BC
        RET Z
        BIT 7,B
        RET Z
        JP F_SUBONE

; The whole number in FAC (floating) -> HL = its magnitude, A bit 7 = its
; sign; CY if the magnitude is above 65535.
F_WHOLE:
        LD HL,0
        LD A,(F_FACE)
        SUB 129
        JR C,_sign
        CP 16
        CCF
        RET C
        LD HL,(4122h)
        SET 7,H
        CPL
        ADD A,16                ; 15 - A
        JR Z,_sign
        LD B,A
_shr:
        SRL H
        RR L
        DJNZ _shr
_sign:
        LD A,(F_FACT)
        OR A                    ; CY clear
        RET

; FAC (floating) -> integer INT(FAC); ?OV outside -32768..32767.
F_FTOI:
        LD C,0
; The same with C = 1: 32768..65535 are taken too (addresses).
F_FTOIC:
        PUSH BC
        CALL F_INT
        CALL F_WHOLE
        POP BC
        JP C,B_OVERR
        OR A
        JP M,_neg
        BIT 7,H
        JR Z,_set
        DEC C
        JP NZ,B_OVERR
        JR _set
_neg:
        EX DE,HL
        LD HL,0
        OR A
        SBC HL,DE
        JR Z,_set
        JP P,B_OVERR
_set:
        JP B_SETINT

