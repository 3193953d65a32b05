; Floating point in Level II's binary format: a mantissa 0.1xxx (the leading
; 1 is implied, its place holds the sign), exponent excess 128, 0 = zero.
; One set of routines serves both precisions: the length N is the type
; itself (4 single, 8 double) and counts a guard byte below the mantissa, so
; loops run over N bytes ending at the top mantissa byte. FAC is the Level II
; accumulator (411Dh-4124h) with its guard byte and an unpacked sign after
; it; ARG has the same shape ten bytes higher. Between operations both hold
; packed values; an operation unpacks (sign apart, hidden bit set), works on
; the mantissas and packs the result back into FAC, rounding half up.

F_FACG  EQU 411Ch       ; FAC guard byte (double); single's is 4120h
F_FACT  EQU 4123h       ; FAC top mantissa byte
F_FACE  EQU 4124h       ; FAC exponent
F_FACS  EQU 4125h       ; FAC sign while unpacked (80h negative)
F_ARGG  EQU 4126h
F_ARGM  EQU 4127h       ; ARG as a packed double (single at 412Bh, integer at 412Bh)
F_ARGT  EQU 412Dh
F_ARGE  EQU 412Eh
F_ARGS  EQU 412Fh
F_TMP   EQU 4130h       ; 8 bytes of scratch for multiply and divide
F_LEN   EQU B_VALTYP    ; the length of the operation is the value's type

; HL = FAC's lowest byte in use, DE = ARG's, B = N. C kept.
F_PTRS:
        LD A,(F_LEN)
        LD B,A
        LD A,F_FACE AND 0FFh
        SUB B
        LD L,A
        LD H,F_FACE/256
        ADD A,10
        LD E,A
        LD D,H
        RET

; (DE...) += (HL...) over B bytes, lowest first; CY out (F_ADCN: CY in).
F_ADDN:
        OR A
F_ADCN:
        LD A,(DE)
        ADC A,(HL)
        LD (DE),A
        INC HL
        INC DE
        DJNZ F_ADCN
        RET

; Unpack FAC and ARG: signs apart, hidden bits set, guard bytes zero;
; A = FAC's sign and HL = F_FACS on return.
F_UNPK2:
        CALL F_PTRS
        XOR A
        LD (HL),A
        LD (DE),A
        LD HL,F_ARGT
        CALL F_UNPK1
; Unpack FAC alone, or the number whose top mantissa byte is at HL.
F_UNPKFAC:
        LD HL,F_FACT
F_UNPK1:
        LD A,(HL)
        SET 7,(HL)
        INC HL
        INC HL
        AND 80h
        LD (HL),A
        RET

; Exchange FAC and ARG (guard, mantissa, exponent and sign).
F_SWAP:
        LD HL,F_FACG
        LD DE,F_ARGG
        LD B,10
F_SWAPN:
        LD C,(HL)
        LD A,(DE)
        LD (HL),A
        LD A,C
        LD (DE),A
        INC HL
        INC DE
        DJNZ F_SWAPN
        RET

; Exchange FAC with the eight bytes under the return address (a value
; B_PUSHFAC left there), or with the eight bytes at HL.
F_XSTK:
        LD HL,2
        ADD HL,SP
F_XMEM:
        LD DE,411Dh
        LD B,8
        JR F_SWAPN

; FAC = 0
F_ZERO:
        XOR A
        LD (F_FACE),A
        LD (F_FACT),A
        RET

; Normalize and pack the unpacked FAC: shift left until the top bit is
; set, round at the guard byte, put the sign back. ?OV past the largest
; exponent; below the smallest the value becomes zero.
F_NORM:
        CALL F_NORMSH
F_ROUND:
        LD A,(F_FACE)
        OR A
        JR Z,F_ZERO
        CALL F_PTRS
        LD A,(HL)
        ADD A,A                 ; CY = guard >= 80h
        JR NC,_pack
_inc:
        INC HL
        DEC B
        JR Z,_carry
        INC (HL)
        JR Z,_inc
        JR _pack
_carry:                         ; all ones rounded up: 0.1000 with exponent + 1
        LD A,80h
        LD (F_FACT),A
        LD HL,F_FACE
        INC (HL)
        JP Z,B_OVERR
_pack:
        LD A,(F_FACS)
        OR 7Fh
        LD HL,F_FACT
        AND (HL)
        LD (HL),A
        RET

; Shift the unpacked FAC left until its top bit is set (exponent adjusted);
; zero if nothing is left or the exponent runs out.
F_NORMSH:
        LD A,(F_FACE)
        OR A
        RET Z
_byte:
        LD A,(F_FACT)
        OR A
        JR NZ,_bits
        CALL F_PTRS             ; all zero?
        XOR A
_or:
        OR (HL)
        INC HL
        DJNZ _or
        JR Z,F_ZERO
        LD A,(F_FACE)
        SUB 8
        JR C,F_ZERO
        JR Z,F_ZERO
        LD (F_FACE),A
        CALL F_PTRS
        LD C,B
        DEC C
        LD B,0
        LD HL,F_FACT-1
        LD DE,F_FACT
        LDDR
        EX DE,HL
        LD (HL),B
        JR _byte
_bits:
        RLA
        RET C
        LD HL,F_FACE
        DEC (HL)
        JR Z,F_ZERO
        CALL F_SHLFAC
        LD A,(F_FACT)
        JR _bits

; Shift FAC's mantissa (with its guard byte) left by one bit; CY out.
F_SHLFAC:
        CALL F_PTRS
        OR A
_shl:
        RL (HL)
        INC HL
        DJNZ _shl
        RET

; Shift ARG's mantissa right by A bits (A < 256).
F_ARGSHR:
_byte:
        CP 8
        JR C,_bits
        PUSH AF
        CALL F_PTRS
        EX DE,HL                ; HL = ARG's lowest byte
        LD D,H
        LD E,L
        INC HL
        LD C,B
        DEC C
        LD B,0
        LDIR
        EX DE,HL
        LD (HL),B
        POP AF
        SUB 8
        JR _byte
_bits:
        OR A
        RET Z
        LD C,A
_bit:
        LD HL,F_ARGT
        LD A,(F_LEN)
        LD B,A
        OR A
_rr:
        RR (HL)
        DEC HL
        DJNZ _rr
        DEC C
        JR NZ,_bit
        RET

; FAC = FAC op the constant at HL; FAC = FAC - ARG, FAC = FAC + ARG
F_ADDK:
        CALL F_LDARG
        JR F_ADD
F_SUBONE:
        LD HL,F_ONE
F_SUBK:
        CALL F_LDARG
F_SUB:
        LD HL,F_ARGT            ; the sign bit of ARG, before unpacking
        CALL F_FLIP
F_ADD:
        CALL F_UNPK2
        LD A,(F_ARGE)
        OR A
        JP Z,F_ROUND            ; + 0
        LD A,(F_FACE)
        OR A
        JR NZ,_both
        CALL F_SWAP             ; 0 + ARG
        JP F_ROUND
_both:
        LD HL,F_ARGE
        SUB (HL)
        JR NC,_aligned
        PUSH AF
        CALL F_SWAP
        POP AF
        NEG
_aligned:                       ; A = how far ARG lies below FAC
        LD B,A
        LD A,(F_LEN)
        ADD A,A
        ADD A,A
        ADD A,A
        CP B
        JP C,F_ROUND            ; too small to count
        LD A,B
        CALL F_ARGSHR
        CALL F_PTRS
        LD A,(F_ARGS)
        LD C,A
        LD A,(F_FACS)
        XOR C
        EX DE,HL                ; DE = FAC, HL = ARG
        JP M,_sub
        CALL F_ADDN
        JP NC,F_ROUND
        LD HL,F_FACE            ; carried out: shift the carry back in
        INC (HL)
        JP Z,B_OVERR
        CALL F_PTRS
        LD HL,F_FACT
        SCF
_rr:
        RR (HL)
        DEC HL
        DJNZ _rr
        JP F_ROUND
_sub:
        OR A
_sbc:
        LD A,(DE)
        SBC A,(HL)
        LD (DE),A
        INC HL
        INC DE
        DJNZ _sbc
        JP NC,F_NORM
        CALL F_PTRS             ; ARG was the larger: negate, flip the sign
        OR A
_neg:
        LD A,0
        SBC A,(HL)
        LD (HL),A
        INC HL
        DJNZ _neg
        LD HL,F_FACS
        CALL F_FLIP
        JP F_NORM

