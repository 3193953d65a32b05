; Scaling by powers of ten.

; FAC = 10^A for A = 1..32, of the current type.
F_POW10:
        LD C,A
        LD B,1                  ; nothing multiplied yet
        LD HL,F_P10TAB
_bit:
        LD A,C
        OR A
        RET Z
        SRL C
        JR NC,_skip
        PUSH BC
        PUSH HL
        DJNZ _more
        CALL F_LDFAC            ; the first factor
        JR _done
_more:
        CALL F_MULK
_done:
        POP HL
        POP BC
        LD B,0
_skip:
        LD DE,8
        ADD HL,DE
        JR _bit

; FAC = FAC * 10^A (A signed). A single takes one power of ten at a time,
; each step rounded, as Level II reads its constants (so a program's sums
; come out the same); a double in steps of at most 10^32.
F_SCALE10:
        LD C,A
        LD A,(F_LEN)
        CP 4
        JR NZ,_chunk
_single:
        LD A,C
        OR A
        RET Z
        PUSH BC
        LD HL,F_P10TAB
        CALL F_LDARG
        POP BC
        PUSH BC
        BIT 7,C
        JR NZ,_sdiv
        CALL F_MUL
        POP BC
        DEC C
        JR _single
_sdiv:
        CALL F_DIV
        POP BC
        INC C
        JR _single
_chunk:
        LD A,C
        OR A
        RET Z
        JP P,_pos
        NEG
_pos:
        CP 33
        JR C,_m
        LD A,32
_m:
        LD B,A
        LD A,C
        OR A
        JP M,_negc
        SUB B
        DB 0FEh                 ; (CP n: skips the ADD)
_negc:
        ADD A,B
        PUSH AF                 ; what is left
        PUSH BC                 ; C's sign: multiply or divide
        LD A,B
        CALL B_PUSHFAC
        CALL F_POW10
        CALL F_ARGPOP
        POP BC
        BIT 7,C
        JR NZ,_div
        CALL F_MUL
        JR _next
_div:
        CALL F_DIV
_next:
        POP AF
        LD C,A
        JR _chunk
