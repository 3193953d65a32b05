; Floating point: multiply, divide, compare and constants loaders.

; Zero the multiply/divide scratch (eight bytes: singles have their own
; multiply and divide, only doubles come here), or the eight bytes at HL;
; A = 0 on return.
F_TMPCLR:
        LD HL,F_TMP
F_ZERO8:
        XOR A
        LD B,8
_clr:
        LD (HL),A
        INC HL
        DJNZ _clr
        RET

; Sign of the product or quotient to FAC; Z if an operand is zero.
F_MDSIGN:
        CALL F_UNPK2            ; A = FAC's sign, HL = F_FACS
        EX DE,HL
        LD HL,F_ARGS
        XOR (HL)
        LD (DE),A
        LD A,(F_ARGE)
        OR A
        RET Z
        LD A,(F_FACE)
        OR A
        RET

; The scratch mantissa becomes FAC's with exponent HL (excess 128, before
; normalizing by one place); then rounded and packed.
F_SETMANT:
        PUSH HL
        CALL F_PTRS
        LD C,B
        LD B,0
        EX DE,HL
        LD HL,F_TMP
        LDIR
        POP HL
        LD A,(F_FACT)
        OR A
        JP M,_normal
        DEC HL
        PUSH HL
        CALL F_SHLFAC
        POP HL
_normal:
        LD A,H
        OR A
        JP M,F_ZERO
        JP NZ,B_OVERR
        OR L                    ; (A = L)
        JP Z,F_ZERO
        LD (F_FACE),A
        JP F_ROUND

; FAC = FAC * the constant at HL; FAC = FAC * ARG
F_MULK:
        CALL F_LDARG
F_MUL:
        CALL F_MDSIGN
        JP Z,F_ZERO
        LD A,(F_LEN)
        CP 4
        JR Z,F_MULS
        CALL F_TMPCLR
        CALL F_PTRS
        INC DE                  ; multiplier bytes above ARG's guard
        DEC B
_byte:
        PUSH BC
        LD A,(DE)
        PUSH DE
        OR A
        JR NZ,_bits
        LD BC,7                 ; a zero byte: the product moves down a byte
        LD HL,F_TMP+1
        LD DE,F_TMP
        LDIR
        EX DE,HL
        LD (HL),B
        JR _next
_bits:
        LD C,A
        LD A,8
_bit:
        PUSH AF
        SRL C
        JR NC,_noadd
        PUSH BC
        CALL F_PTRS             ; TMP += FAC's mantissa
        LD DE,F_TMP
        CALL F_ADDN
        POP BC
_noadd:
        PUSH BC                 ; TMP >>= 1 with the carry
        LD HL,F_TMP+7
        LD B,8
_rr:
        RR (HL)
        DEC HL
        DJNZ _rr
        POP BC
        POP AF
        DEC A
        JR NZ,_bit
_next:
        POP DE
        INC DE
        POP BC
        DJNZ _byte
F_MULEXP:
        LD A,(F_FACE)
        LD HL,F_ARGE
        ADD A,(HL)
        LD L,A
        LD A,0
        ADC A,A
        LD H,A
        LD DE,-128
        ADD HL,DE
        JP F_SETMANT

; Single precision multiply with the numbers in registers: the product in
; A:HL with the bits below it in C, the multiplicand in B:DE, the
; multiplier's bits shifted out of ARG one at a time (IY counts them).
F_MULS:
        PUSH IX
        PUSH IY
        LD IX,F_ARGM+4
        LD HL,(4121h)
        EX DE,HL
        LD A,(F_FACT)
        LD B,A
        XOR A
        LD H,A
        LD L,A
        LD C,A
        CALL _byte
        CALL _byte
        CALL _byte
        LD (F_TMP+3),A
        LD (F_TMP+1),HL
        LD A,C
        LD (F_TMP),A
        POP IY
        POP IX
        JR F_MULEXP
_byte:
        LD IY,0100h
_bit:
        SRL (IX+0)
        JR NC,_shift
        ADD HL,DE
        ADC A,B
_shift:
        RRA
        RR H
        RR L
        RR C
        ADD IY,IY
        JR NC,_bit
        INC IX                  ; the multiplier's next byte
        RET


; FAC = 1 / FAC; FAC = FAC / ARG (?/0 for a zero divisor)
F_RECIP:
        CALL F_FACTOARG
        CALL F_LDONE
F_DIV:
        CALL F_MDSIGN
        JR NZ,_nonzero
        LD A,(F_ARGE)
        OR A
        JP Z,B_DZERR
        JP F_ZERO
_nonzero:
        LD A,(F_LEN)
        CP 4
        JR Z,F_DIVS
        CALL F_TMPCLR           ; A = 0: the remainder's bit above its top
        LD C,64                 ; quotient bits
_loop:
        PUSH BC
        OR A
        JR NZ,_fits             ; the bit above: it fits
        LD HL,F_FACT            ; compare from the top (one byte mostly decides)
        LD DE,F_ARGT
        LD B,8
_cmp:
        LD A,(DE)
        CP (HL)
        JR C,_fits              ; the divisor is below
        JR NZ,_shift            ; above: a 0 bit (CY clear)
        DEC DE
        DEC HL
        DJNZ _cmp
_fits:                          ; (equal fits too)
        LD DE,F_FACG
        LD HL,F_ARGG
        LD B,8
        OR A
_sub:
        LD A,(DE)
        SBC A,(HL)
        LD (DE),A
        INC HL
        INC DE
        DJNZ _sub
        SCF                     ; a 1 bit
_shift:
        LD HL,F_TMP
        CALL _rl8
        LD HL,F_FACG            ; the remainder one place up
        OR A
        CALL _rl8
        LD A,0
        RLA                     ; the bit that left its top
        POP BC
        DEC C
        JR NZ,_loop
        JR F_DIVEXP
_rl8:                           ; eight bytes at HL one place up, CY in and out
        LD B,8
_rl:
        RL (HL)
        INC HL
        DJNZ _rl
        RET
F_DIVEXP:
        LD A,(F_FACE)
        LD L,A
        LD H,0
        LD A,(F_ARGE)
        LD E,A
        LD D,H
        OR A
        SBC HL,DE
        LD DE,129
        ADD HL,DE
        JP F_SETMANT

; Single precision division with the numbers in registers: remainder
; C:HL, divisor B:DE, 32 quotient bits gathered 16 at a time in IX (a
; marker bit leaving IX's top says when 16 are in).
F_DIVS:
        PUSH IX
        LD HL,(F_ARGM+4)
        EX DE,HL
        LD A,(F_ARGT)
        LD B,A
        LD HL,(4121h)
        LD A,(F_FACT)
        LD C,A
        OR A                    ; the first bit: the mantissas alone
        SBC HL,DE
        LD A,C
        SBC A,B
        LD IX,2
        JR C,_below
        LD C,A
        INC IX
        DB 3Eh                  ; (LD A,n: skips the ADD; A is not used)
_below:
        ADD HL,DE
        CALL _bit
        LD (F_TMP+2),IX
        LD IX,1
        CALL _bit
        LD (F_TMP),IX
        POP IX
        JP F_DIVEXP
_bit:
        LD A,C                  ; the remainder's first bit decides
        OR A                    ; when it would carry out
        JP M,_sure
        ADD HL,HL
        RL C
        SBC HL,DE               ; (CY clear after RL of a positive C)
        LD A,C
        SBC A,B
        JR NC,_fits
        ADD HL,DE               ; undo
        ADD IX,IX
        JP NC,_bit
        RET
_sure:
        ADD HL,HL
        RL C
        OR A
        SBC HL,DE
        LD A,C
        SBC A,B
_fits:
        LD C,A
        ADD IX,IX
        INC IX
        JP NC,_bit
        RET

; Compare FAC with the constant at HL, or with ARG (same type, packed):
; A = 1, 0 or -1 as FAC is greater, equal or less; flags as for OR A.
F_CMPK:
        CALL F_LDARG
F_CMP:
        LD HL,F_FACE
        LD DE,F_ARGE
        LD A,(DE)
        OR A
        JR Z,F_SIGN
        LD A,(HL)
        OR A
        JR Z,_negarg
        DEC HL
        DEC DE
        LD A,(DE)
        XOR (HL)
        LD A,(HL)
        JP M,F_SGNA             ; signs differ: FAC's sign decides
        INC HL
        INC DE
        LD A,(F_LEN)
        LD B,A
_cmp:
        LD A,(DE)
        CP (HL)
        JR NZ,_diff
        DEC HL
        DEC DE
        DJNZ _cmp
        XOR A
        RET
_diff:
        LD A,(F_FACT)
        JR C,F_SGNA             ; |FAC| larger
        CPL
        JR F_SGNA
_negarg:
        LD A,(F_ARGT)
        CPL
        JR F_SGNA

; A = sign of the floating FAC: 1, 0 or -1 (flags as for OR A).
F_SIGN:
        LD A,(F_FACE)
        OR A
        RET Z
        LD A,(F_FACT)
; A = -1 if bit 7 of A is set, else 1.
F_SGNA:
        RLA
        SBC A,A
        OR 1
        RET

; FAC = -FAC (floating)
F_NEG:
        LD A,(F_FACE)
        OR A
        RET Z
        LD HL,F_FACT
; Flip the sign bit of the byte at HL.
F_FLIP:
        LD A,(HL)
        XOR 80h
        LD (HL),A
        RET

; Load the double constant at HL into ARG.
F_LDARG:
        LD DE,F_ARGM
        CALL F_COPY8
        LD A,(F_LEN)            ; a single gets the constant rounded
        CP 4
        RET NZ
        LD A,(F_ARGM+3)
        ADD A,A
        RET NC
        LD HL,F_ARGM+4
_inc:
        INC (HL)
        RET NZ
        INC HL
        JR _inc

; FAC = 1; FAC = the double constant (or any eight bytes) at HL.
F_LDONE:
        LD HL,F_ONE
F_LDFAC:
        LD DE,411Dh
        JR F_COPY8
; FAC to ARG, then FAC = the value B_PUSHFAC left under the return address.
F_ARGPOP:
        CALL F_FACTOARG
        JP B_POPFAC             ; (its return is the caller's)
; Copy the packed FAC (all eight bytes) to ARG, or to DE.
F_FACTOARG:
        LD DE,F_ARGM
F_FACTODE:
        LD HL,411Dh
F_COPY8:
        LD BC,8
        LDIR
        RET


