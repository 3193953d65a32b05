; PRINT USING: a number in its field.

; Print the number in FAC in the field U_FIELD read.
U_NUMBER:
        LD A,8
        CALL B_CONV
        LD HL,F_FACT
        LD A,(HL)
        LD (F_SGNCH),A          ; bit 7: negative
        RES 7,(HL)
        LD A,(U_FLAGS)
        AND 32
        JP NZ,U_EXPO
; The positive double in FAC as a fixed-point number in the field.
U_FIXED:
        LD A,(U_AFTER)
        INC A
        JR Z,_round
        DEC A
        CALL F_SCALE10
_round:
        LD HL,F_HALF
        CALL F_ADDK
        CALL F_WHOLEARG
        LD A,(U_BEFORE)         ; the digits shown at least: those after
        OR A                    ; the point, and one before it where the
        JR Z,_nolead            ; field has a place for it
        LD A,1
_nolead:
        LD C,A
        LD A,(U_AFTER)
        INC A
        JR Z,_one
        DEC A
        ADD A,C
        JR NZ,_min
_one:
        LD A,1
_min:
        LD C,A
        LD B,0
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
        LD A,(U_AFTER)          ; H = digits before the point
        INC A
        JR Z,_all
        DEC A
_all:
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
        LD A,L
        DEC L
        OR A
        JR NZ,_nx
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
        AND 8
        JR Z,_end
        LD A,(F_SGNCH)
        RLA
        LD A,' '
        JR NC,_back
        LD A,'-'
_back:
        LD (DE),A
        INC DE
_end:
        XOR A
        LD (DE),A
        LD HL,B_NUMBUF
        EX DE,HL
        OR A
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
_fill:
        DEC B
        JR Z,_text
        CALL B_OUTCH
        JR _fill
_wide:
        LD A,'%'
        CALL B_OUTCH
_text:
        LD HL,B_NUMBUF
        JP B_PRTSZ
