; PRINT USING: a number in its field.

; The field as U_FIELD reads it. These are defined here, in the first of the
; PRINT USING files the ROM assembles: an EQU on another EQU must come before
; its first use, or the assembler takes it as 0.
U_FPTR      EQU B_INPTR     ; where the format is read
U_FEND      EQU B_INVARS    ; its end
U_FSTART    EQU B_INVPTR    ; its start
U_FLAGS     EQU B_TMPF      ; the field: 1 fill *, 2 dollar, 4 sign in front, 8 sign behind, 16 commas, 32 E notation
U_WIDTH     EQU B_FORLIM    ; its width
U_AFTER     EQU B_FORLIM+1  ; digits after the point (FFh: no point)
U_BEFORE    EQU B_TAPEMODE  ; # places before the point
U_ZEROS     EQU 40D8h       ; (F_LETTER) places beyond the number's precision


; Print the number in FAC in the field U_FIELD read. Its digits are those
; PRINT would find: at most 6 significant for a single (an integer counts as
; one) and 16 for a double, the places beyond them shown as 0, scaled in the
; number's own precision as Level II does.
U_NUMBER:
        RST 20h
        LD A,4
        CALL M,B_CONV           ; an integer as a single
        LD HL,F_FACT
        LD A,(HL)
        PUSH AF
        RES 7,(HL)
        CALL B_PUSHFAC
        CALL B_NUMTOSTR         ; F_K: the first digit's place; F_NDIG, F_VTYPE
        CALL B_POPFAC
        LD A,(F_VTYPE)
        LD (B_VALTYP),A
        POP AF
        LD (F_SGNCH),A          ; bit 7: negative
        LD A,(U_FLAGS)
        AND 32
        JP NZ,U_EXPO
; The positive number in FAC (its first digit's place in F_K) as a
; fixed-point number in the field.
U_FIXED:
        CALL U_GETAFTER
        LD C,A
        LD A,(F_K)
        INC A
        ADD A,C
        LD HL,F_NDIG
        SUB (HL)                ; places beyond the precision
        JP P,_beyond
        XOR A
_beyond:
        LD (U_ZEROS),A
        NEG
        ADD A,C
        CALL F_SCALE10
        LD A,8                  ; the digits are taken in double precision
        CALL B_CONV
        LD HL,F_HALF
        CALL F_ADDK
        CALL F_WHOLEARG
        LD A,(U_BEFORE)         ; the digits shown at least: those after
        OR A                    ; the point, and one before it where the
        JR Z,_nolead            ; field has a place for it
        LD A,1
_nolead:
        LD C,A
        CALL U_GETAFTER
        ADD A,C
        JR NZ,_min
        LD A,1
_min:
        LD C,A
        LD A,(U_ZEROS)          ; the places beyond the precision first
        LD B,A
        LD D,0
        OR A
        JR Z,_dig
_zero:
        PUSH DE
        DEC A
        JR NZ,_zero
_dig:
        CALL F_DIV10
        PUSH AF
        INC B
        LD HL,F_ARGG
        LD A,(HL)
        LD D,7
_or:
        INC HL
        OR (HL)
        DEC D
        JR NZ,_or
        OR A
        JR NZ,_dig
        LD A,B
        CP C
        JR C,_dig
        LD DE,B_NUMBUF
        LD A,(U_FLAGS)
        LD C,A
        LD A,(F_SGNCH)
        RLA                     ; CY: negative
        LD A,'+'
        BIT 2,C
        JR NZ,_front
        BIT 3,C
        JR NZ,_dollar
        JR NC,_dollar
_front:
        JR NC,_put
        LD A,'-'
_put:
        LD (DE),A
        INC DE
_dollar:
        BIT 1,C
        JR Z,_count
        LD A,'$'
        LD (DE),A
        INC DE
_count:
        CALL U_GETAFTER             ; H = digits before the point
        LD H,A
        LD A,B
        SUB H
        LD H,A
        DEC A                   ; L = (H - 1) mod 3: digits to the next comma
_mod:
        SUB 3
        JR NC,_mod
        ADD A,3
        LD L,A
        LD C,0
_pop:
        LD A,C
        CP H
        JR NZ,_nopt
        LD A,'.'
        LD (DE),A
        INC DE
_nopt:
        POP AF
        ADD A,'0'
        LD (DE),A
        INC DE
        LD A,C
        INC A
        CP H
        JR NC,_nx
        DEC L                   ; L runs 2, 1, 0: a comma when it passes 0
        JP P,_nx
        LD L,2
        LD A,(U_FLAGS)
        AND 16
        JR Z,_nx
        LD A,','
        LD (DE),A
        INC DE
_nx:
        INC C
        DJNZ _pop
        LD A,(U_FLAGS)
        AND 40                  ; a sign behind, not an exponent's
        CP 8
        CALL Z,U_BEHIND
_end:
        XOR A                   ; (and no carry for the SBC)
        LD (DE),A
        LD HL,B_NUMBUF
        EX DE,HL
        SBC HL,DE               ; L = its length
        LD A,(U_WIDTH)
        SUB L
        JR C,_wide
        LD B,A
        LD A,(U_FLAGS)
        RRA
        LD A,' '
        JR NC,_pad
        LD A,'*'
_pad:
        INC B
        JR _count_pad
_wide:
        LD A,'%'                ; once
        LD B,1
_fill:
        CALL B_OUTCH
_count_pad:
        DJNZ _fill
U_PRTBUF:
        LD HL,B_NUMBUF
        JP B_PRTSZ
; The sign behind the number at DE: - or a blank.
U_BEHIND:
        LD A,(F_SGNCH)
        RLA
        LD A,' '
        JR NC,_back
        LD A,'-'
_back:
        LD (DE),A
        INC DE
        RET
; A = the digits after the point, 0 for a field without a point.
U_GETAFTER:
        LD A,(U_AFTER)
        INC A
        RET Z
        DEC A
        RET
