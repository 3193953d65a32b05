; Expression evaluator. Every value lands in the accumulator B_FAC with its
; type in B_VALTYP (2 integer, 3 string, 4 single, 8 double), as Level II
; keeps it. For now it computes with 16-bit integers; strings are literals and
; CHR$ results, held as descriptors in a small ring of temporaries.
; Each level: in HL = text, out B_FAC/B_VALTYP, HL after the expression.

; Full expression.
B_EVAL:
        LD B,0
; Expression whose operators bind tighter than precedence B (0: all).
; Precedence climbing: an operand, then each operator that binds tighter
; than B takes the expression of its own precedence to its right.
B_EXPR:
        PUSH BC
        CALL B_OPERAND
        POP BC
; The operators binding tighter than B after an operand already in B_FAC.
B_EXPRTAIL:
        PUSH BC
_loop:
        CALL B_CHRGOT
        SUB TK_PLUS
        JR C,_done
        CP TK_LT-TK_PLUS+1
        JR NC,_done
        LD E,A                  ; operator index 0-9 (+ - * / ^ AND OR > = <)
        LD D,0
        PUSH HL
        LD HL,B_PRECTAB
        ADD HL,DE
        LD C,(HL)               ; its precedence
        POP HL
        POP AF                  ; A = the floor
        PUSH AF
        CP C
        JR NC,_done             ; binds no tighter than the floor
        LD A,E
        CP TK_GT-TK_PLUS
        JR C,_single
_rel:                           ; any run of > = <: mask > 1, = 2, < 4
        SUB TK_GT-TK_PLUS-1
        CP 3
        JR NZ,_bit
        INC A
_bit:
        OR D
        LD D,A
        CALL B_CHRGET
        SUB TK_GT
        JR C,_right
        CP 3
        JR NC,_right
        ADD A,TK_GT-TK_PLUS
        JR _rel
_single:
        CALL B_CHRGET
_right:
        CALL B_CHKNUM           ; operands are integers for now
        PUSH DE                 ; operator index and relational mask
        LD DE,(B_FAC)
        PUSH DE                 ; left operand
        LD B,C
        CALL B_CHKSTK
        CALL B_EXPR
        CALL B_CHKNUM
        POP DE                  ; left
        POP BC                  ; C = operator index, B = mask
        PUSH HL
        LD A,B
        LD (B_RELMASK),A
        LD HL,B_OPTAB
        LD B,0
        ADD HL,BC
        ADD HL,BC
        LD C,(HL)
        INC HL
        LD B,(HL)
        LD HL,_back
        PUSH HL
        PUSH BC
        LD HL,(B_FAC)           ; right operand; the routine gets DE op HL
        RET
_back:
        CALL B_SETINT
        POP HL
        JR _loop
_done:
        POP BC
        RET

B_PRECTAB:
        DB 5,5,6,6,8,2,1,4,4,4  ; + - * / ^ AND OR > = <
B_OPTAB:
        DW B_IADD,B_OPSUB,B_IMUL,B_OPDIV,B_OPPOW,B_OPAND,B_OPOR,B_OPREL,B_OPREL,B_OPREL

B_OPSUB:
        EX DE,HL
        JP B_ISUB
B_OPDIV:
        EX DE,HL
        JP B_IDIV
B_OPPOW:
        EX DE,HL
        JP B_IPOW
B_OPAND:
        LD A,H
        AND D
        LD H,A
        LD A,L
        AND E
        LD L,A
        RET
B_OPOR:
        LD A,H
        OR D
        LD H,A
        LD A,L
        OR E
        LD L,A
        RET
; Relational: -1 when the comparison of DE with HL (signed) is in the mask.
B_OPREL:
        LD A,D                  ; signed compare as unsigned with the signs flipped
        XOR 80h
        LD D,A
        LD A,H
        XOR 80h
        LD H,A
        EX DE,HL                ; HL = left, DE = right
        CALL B_CPHLDE
        LD A,2
        JR Z,_res
        LD A,4
        JR C,_res
        LD A,1
_res:
        LD HL,B_RELMASK
        AND (HL)
        LD HL,0
        RET Z
        DEC HL
        RET

; An operand: a primary, or unary minus, plus or NOT applied to one.
B_OPERAND:
        CALL B_CHRGOT
        CP TK_MINUS
        JR Z,_neg
        CP TK_PLUS
        JR Z,_plus
        CP TK_NOT
        JP NZ,B_PRIMARY
        CALL B_CHRGET           ; NOT takes everything down to the relations
        LD B,3
        CALL B_CHKSTK
        CALL B_EXPR
        CALL B_CHKNUM
        PUSH HL
        LD HL,(B_FAC)
        LD A,H
        CPL
        LD H,A
        LD A,L
        CPL
        LD L,A
        JP B_RETINT
_plus:
        CALL B_CHRGET
        JR B_OPERAND
_neg:
        CALL B_CHRGET           ; minus takes a power: -2^2 is -4
        JR C,_negconst
        LD B,7
        CALL B_CHKSTK
        CALL B_EXPR
_negate:
        CALL B_CHKNUM
        PUSH HL
        LD HL,(B_FAC)
        CALL B_INEG
        JP B_RETINT
_negconst:                      ; -32768 is a constant although 32768 is not
        CALL B_UNSCONST
        CP TK_POW
        JR Z,_negpow
        PUSH HL
        LD HL,0
        OR A
        SBC HL,DE
        JP Z,B_RETINT           ; -0
        BIT 7,H
        JP Z,B_OVERR            ; the magnitude was above 32768
        JP B_RETINT
_negpow:                        ; -n^m is -(n^m)
        CALL B_NUMCHK
        LD B,7
        CALL B_EXPRTAIL
        JR _negate

; JP here with the text pointer on the stack: B_FAC = HL, HL = text, return.
B_RETINT:
        CALL B_SETINT
        POP HL
        RET

; B_FAC = HL, type integer.
B_SETINT:
        LD (B_FAC),HL
        LD A,2
        LD (B_VALTYP),A
        RET

; TM unless the accumulator holds a number.
B_CHKNUM:
        LD A,(B_VALTYP)
        CP 3
        JP Z,B_TMERR
        RET

; TM unless the accumulator holds a string.
B_CHKSTR:
        LD A,(B_VALTYP)
        CP 3
        JP NZ,B_TMERR
        RET

; Numeric expression -> DE (signed integer); A = the next character.
B_EVALINT:
        CALL B_EVAL
        CALL B_CHKNUM
        LD DE,(B_FAC)
        JP B_CHRGOT

; Numeric expression 0-255 -> A and E (D = 0).
B_GETBYTE:
        CALL B_EVALINT
        LD A,D
        OR A
        JP NZ,B_FCERR
        LD A,E
        RET

; "(" numeric expression ")" -> DE.
B_PARENINT:
        CALL B_SYNCHK
        DB '('
        CALL B_EVALINT
        CALL B_SYNCHK
        DB ')'
        RET

; --------------------------------------------------------------- operands
B_PRIMARY:
        CALL B_CHRGOT
        JP Z,B_SNERR
        JP C,B_NUMCONST
        CP 22h
        JP Z,B_STRLIT
        CP '('
        JR Z,_paren
        CALL B_ISALPHA
        JR C,_var
        ; a function token?
        PUSH HL
        LD HL,B_FUNCTAB
        LD B,A
_find:
        LD A,(HL)
        OR A
        JP Z,B_SNERR
        CP B
        INC HL
        JR Z,_func
        INC HL
        INC HL
        JR _find
_func:
        LD E,(HL)
        INC HL
        LD D,(HL)
        POP HL
        PUSH DE
        JP B_CHRGET             ; the function starts after its token
_paren:
        CALL B_CHKSTK           ; nesting uses the stack
        CALL B_CHRGET
        CALL B_EVAL
        CALL B_SYNCHK
        DB ')'
        RET
_var:
        CALL B_GETVAR
        PUSH HL
        EX DE,HL
        LD A,(B_VALTYP)
        CP 3
        JR Z,_strvar
        LD E,(HL)
        INC HL
        LD D,(HL)
        EX DE,HL
        JP B_RETINT
_strvar:
        LD (B_FAC),HL           ; a string variable's value is its descriptor
        POP HL
        RET

; Decimal constant at HL -> B_FAC (integer; ?OV above 32767).
B_NUMCONST:
        CALL B_UNSCONST
; B_FAC = DE, ?OV unless it is 0-32767.
B_NUMCHK:
        BIT 7,D
        JP NZ,B_OVERR
        EX DE,HL
        CALL B_SETINT
        EX DE,HL
        RET

; Decimal digits at HL -> DE (0-65535, ?OV beyond); then as B_CHRGET.
B_UNSCONST:
        LD DE,0
_digit:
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
        CALL B_CHRGET
        JR C,_digit
        RET
_ov:
        JP B_OVERR

; String literal at HL (on the opening quote) -> temporary descriptor.
B_STRLIT:
        INC HL
        LD D,H
        LD E,L
        LD C,0
_char:
        LD A,(HL)
        OR A
        JR Z,B_MKTMPSTR
        INC HL
        CP 22h
        JR Z,B_MKTMPSTR
        INC C
        JR _char

; A temporary descriptor for C bytes at DE becomes the string in B_FAC.
; Out: BC = the descriptor. HL kept.
B_MKTMPSTR:
        PUSH HL
        CALL B_NEXTTMP
        LD (B_FAC),HL
        LD (HL),C
        INC HL
        LD (HL),E
        INC HL
        LD (HL),D
        INC HL
        INC HL
        LD (B_TMPPTR),HL
        LD BC,(B_FAC)
        LD A,3
        LD (B_VALTYP),A
        POP HL
        JP B_CHRGOT

; HL = the temporary descriptor slot to use next (the ring wraps round).
B_NEXTTMP:
        LD HL,(B_TMPPTR)
        LD A,L
        CP B_TMPDSCEND AND 0FFh
        RET NZ
        LD HL,B_TMPDSC
        RET

; ---------------------------------------------------------------- variables
; Name at HL -> DE = address of its value, B_VALTYP = its type; the
; variable is created (zero) if new. The first two characters count; a
; suffix % $ ! # gives the type. Entries are type, second character, first
; character, value, as Level II keeps them between B_VARTAB and B_ARYTAB.
B_GETVAR:
        CALL B_CHRGOT
        CALL B_ISALPHA
        JP NC,B_SNERR
        LD B,A
        LD C,0
        INC HL
        LD A,(HL)
        CALL B_ISALNUM
        JR NC,_suffix
        LD C,A
_skip:
        INC HL
        LD A,(HL)
        CALL B_ISALNUM
        JR C,_skip
_suffix:
        LD E,2
        CP '%'
        JR Z,_typed
        LD E,3
        CP '$'
        JR Z,_typed
        CP '!'
        JP Z,B_TMERR            ; no single or double precision yet
        CP '#'
        JP Z,B_TMERR
        LD E,4                  ; untyped names are singles, as in Level II
        JR _search
_typed:
        INC HL
_search:
        LD A,(HL)
        CP '('
        JP Z,B_SNERR            ; no arrays yet
        LD A,E
        CP 4                    ; until floating point a single holds an
        JR NZ,_valtyp           ; integer in its first two bytes; its own
        LD A,2                  ; entry keeps A apart from A%
_valtyp:
        LD (B_VALTYP),A
        PUSH HL
        LD HL,(B_VARTAB)
_entry:
        LD A,(B_ARYTAB)         ; the end of the simple variables?
        CP L
        JR NZ,_more
        LD A,(B_ARYTAB+1)
        CP H
        JR Z,_create
_more:
        LD A,(HL)
        CP E
        JR NZ,_next
        INC HL
        LD A,(HL)
        DEC HL
        CP C
        JR NZ,_next
        INC HL
        INC HL
        LD A,(HL)
        DEC HL
        DEC HL
        CP B
        JR Z,_found
_next:
        LD A,(HL)               ; the type is also the value's size
        ADD A,3
        ADD A,L
        LD L,A
        JR NC,_entry
        INC H
        JR _entry
_found:
        INC HL
        INC HL
        INC HL
        EX DE,HL
        POP HL
        JP B_CHRGOT
_create:
        ; HL = B_ARYTAB: arrays move up by the new entry's size
        PUSH BC
        LD A,E
        ADD A,3
        LD C,A
        LD B,0                  ; BC = entry size
        PUSH HL
        LD HL,(B_STREND)
        PUSH HL
        ADD HL,BC
        CALL B_CHKMEM
        LD (B_STREND),HL
        EX DE,HL                ; DE = new end
        POP HL                  ; old end
        PUSH BC
        LD BC,(B_ARYTAB)
        PUSH HL
        OR A
        SBC HL,BC
        LD B,H
        LD C,L                  ; array bytes to move
        POP HL
        DEC HL
        DEC DE
        LD A,B
        OR C
        JR Z,_nomove
        LDDR
_nomove:
        POP BC                  ; entry size
        LD HL,(B_ARYTAB)
        ADD HL,BC
        LD (B_ARYTAB),HL
        POP HL                  ; the new entry
        LD A,C
        SUB 3                   ; its type is its value's size
        LD (HL),A
        POP BC
        INC HL
        LD (HL),C
        INC HL
        LD (HL),B
        INC HL
        LD D,H
        LD E,L
        LD B,A
_zero:
        LD (HL),0
        INC HL
        DJNZ _zero
        POP HL
        JP B_CHRGOT

; ---------------------------------------------------------------- functions
; Each starts on the character after its token.
B_FUNCTAB:
        DB TK_SGN
        DW B_FNSGN
        DB TK_INT
        DW B_FNINT
        DB TK_ABS
        DW B_FNABS
        DB TK_RND
        DW B_FNRND
        DB TK_PEEK
        DW B_FNPEEK
        DB TK_MEM
        DW B_FNMEM
        DB TK_POINT
        DW B_FNPOINT
        DB TK_CHRS
        DW B_FNCHRS
        DB TK_USR
        DW B_FNUSR
        DB TK_ERL
        DW B_FNERL
        DB TK_ERR
        DW B_FNERR
        DB 0

B_FNSGN:
        CALL B_PARENINT
        PUSH HL
        LD HL,0
        LD A,D
        OR E
        JR Z,_set
        INC HL
        BIT 7,D
        JR Z,_set
        LD HL,-1
_set:
        JP B_RETINT

B_FNINT:                        ; integers are already whole
        CALL B_PARENINT
        PUSH HL
        EX DE,HL
        JP B_RETINT

B_FNABS:
        CALL B_PARENINT
        PUSH HL
        EX DE,HL
        BIT 7,H
        CALL NZ,B_INEG
        JP B_RETINT

; RND(n): 1..n for n >= 1; RND(0) gives 0 until there are fractions.
B_FNRND:
        CALL B_PARENINT
        PUSH HL
        BIT 7,D
        JP NZ,B_FCERR
        LD A,D
        OR E
        LD H,A
        LD L,A
        JR Z,_set
        PUSH DE
        CALL B_RANDOM
        RES 7,H
        LD B,H
        LD C,L
        POP DE
        CALL B_UDIV             ; HL = remainder 0..n-1
        INC HL
_set:
        JP B_RETINT

; Next value of the 16-bit xorshift generator kept in the seed bytes.
B_RANDOM:
        LD HL,(B_RNDSEED)
        LD A,H
        OR L
        JR NZ,_go
        LD HL,2A5Dh             ; a zero seed would stay zero
_go:
        LD A,H                  ; x ^= x << 7
        RRA
        LD A,L
        RRA
        XOR H
        LD H,A
        LD A,L
        RRA
        LD A,H                  ; x ^= x >> 9
        RRA
        XOR L
        LD L,A
        XOR H                   ; x ^= x << 8
        LD H,A
        LD (B_RNDSEED),HL
        RET

B_FNPEEK:
        CALL B_PARENINT
        PUSH HL
        LD A,(DE)
        LD L,A
        LD H,0
        JP B_RETINT

; MEM: free bytes between the variables and the stack (at most 32767 as
; long as numbers are integers).
B_FNMEM:
        PUSH HL
        LD DE,(B_STREND)
        LD HL,0
        ADD HL,SP
        OR A
        SBC HL,DE
        BIT 7,H
        JR Z,_set
        LD HL,32767
_set:
        JP B_RETINT

; POINT(x,y): -1 if the block is lit, 0 if not or if the cell holds text.
B_FNPOINT:
        CALL B_GETXY
        PUSH HL
        LD HL,0
        LD A,(DE)
        BIT 7,A
        JR Z,_set
        AND C
        JR Z,_set
        DEC HL
_set:
        JP B_RETINT

; CHR$(n): a one-character string kept in its temporary descriptor slot.
B_FNCHRS:
        CALL B_PARENINT
        LD A,D
        OR A
        JP NZ,B_FCERR
        PUSH HL
        CALL B_NEXTTMP          ; the slot B_MKTMPSTR is about to take
        INC HL
        INC HL
        INC HL
        LD (HL),E               ; the character lives in the slot's 4th byte
        EX DE,HL
        LD C,1
        POP HL
        JP B_MKTMPSTR

; USR(n): the routine at 408Eh gets n in B_FAC (0A7Fh fetches it) and may
; set a result through 0A9Ah.
B_FNUSR:
        CALL B_PARENINT
        PUSH HL
        EX DE,HL
        CALL B_SETINT
        LD HL,_back
        PUSH HL
        LD HL,(B_USRADR)
        JP (HL)
_back:
        LD A,2
        LD (B_VALTYP),A
        POP HL
        JP B_CHRGOT

; 0A7Fh: HL = the USR argument.
B_USRARG:
        LD HL,(B_FAC)
        RET

; 0A9Ah: HL becomes the value of USR(...).
B_USRRES:
        JP B_SETINT

B_FNERL:
        PUSH HL
        LD HL,(B_ERRLIN)
        JP B_RETINT

B_FNERR:
        PUSH HL
        LD A,(B_ERRCODE)
        LD L,A
        LD H,0
        JP B_RETINT

; "(x,y)" of SET/RESET/POINT -> DE = video cell, C = the block's bit.
B_GETXY:
        CALL B_SYNCHK
        DB '('
        CALL B_GETBYTE
        CP 128
        JP NC,B_FCERR
        PUSH DE
        CALL B_SYNCHK
        DB ','
        CALL B_GETBYTE
        CP 48
        JP NC,B_FCERR
        CALL B_SYNCHK
        DB ')'
        LD A,E                  ; y
        POP BC                  ; C = x
        PUSH HL
        LD B,0                  ; B = y / 3, A = y mod 3
_div3:
        CP 3
        JR C,_rem
        SUB 3
        INC B
        JR _div3
_rem:
        ADD A,A
        BIT 0,C
        JR Z,_even
        INC A
_even:
        LD D,A                  ; bit number 0-5
        LD A,1
        INC D
_shift:
        DEC D
        JR Z,_mask
        ADD A,A
        JR _shift
_mask:
        PUSH AF
        LD L,B
        LD H,0
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL               ; row * 64
        LD A,C
        SRL A
        LD E,A
        LD D,3Ch
        ADD HL,DE               ; + 3C00h + x / 2
        EX DE,HL
        POP AF
        LD C,A
        POP HL
        RET

; ------------------------------------------------------ integer arithmetic
; HL = HL + DE
B_IADD:
        OR A
        ADC HL,DE
        JP PE,B_OVERR
        RET

; HL = HL - DE
B_ISUB:
        OR A
        SBC HL,DE
        JP PE,B_OVERR
        RET

; HL = -HL
B_INEG:
        EX DE,HL
        LD HL,0
        JR B_ISUB

; HL = HL * DE (signed)
B_IMUL:
        LD A,H
        XOR D
        PUSH AF                 ; sign of the result
        CALL B_IABS
        EX DE,HL
        CALL B_IABS
        LD B,H
        LD C,L
        LD HL,0
        LD A,16
_bit:
        ADD HL,HL
        JP C,B_OVERR
        EX DE,HL
        ADD HL,HL
        EX DE,HL
        JR NC,_next
        ADD HL,BC
        JP C,B_OVERR
_next:
        DEC A
        JR NZ,_bit
B_SIGNRES:                      ; HL = magnitude, sign on the stack
        POP AF
        BIT 7,H
        JR NZ,_big
        OR A
        RET P
        JP B_INEG
_big:
        OR A                    ; only -32768 fits
        JP P,B_OVERR
        LD A,H
        CP 80h
        JR NZ,_ov
        LD A,L
        OR A
        RET Z
_ov:
        JP B_OVERR

; HL = |HL| (32768 for -32768, as an unsigned magnitude)
B_IABS:
        BIT 7,H
        RET Z
        LD A,H
        CPL
        LD H,A
        LD A,L
        CPL
        LD L,A
        INC HL
        RET

; HL = HL / DE (signed, truncated toward zero)
B_IDIV:
        LD A,D
        OR E
        JP Z,B_DZERR
        LD A,H
        XOR D
        PUSH AF
        CALL B_IABS
        EX DE,HL
        CALL B_IABS
        EX DE,HL
        LD B,H
        LD C,L
        CALL B_UDIV
        LD H,B
        LD L,C
        JR B_SIGNRES

; Unsigned BC / DE -> BC quotient, HL remainder.
B_UDIV:
        LD HL,0
        LD A,16
_bit:
        SLA C
        RL B
        ADC HL,HL
        OR A
        SBC HL,DE
        JR NC,_fits
        ADD HL,DE
        JR _next
_fits:
        INC C
_next:
        DEC A
        JR NZ,_bit
        RET

; HL = HL ^ DE for DE >= 0 (a negative power needs fractions: ?FC)
B_IPOW:
        BIT 7,D
        JP NZ,B_FCERR
        LD B,D
        LD C,E
        EX DE,HL                ; DE = base
        LD HL,1
_loop:
        LD A,B
        OR C
        RET Z
        DEC BC
        PUSH BC
        PUSH DE
        CALL B_IMUL
        POP DE
        POP BC
        JR _loop

; ------------------------------------------------------- number to text
; B_FAC (integer) -> B_NUMBUF as Level II prints it: " 123" or "-123".
B_NUMTOSTR:
        LD HL,(B_FAC)
        LD DE,B_NUMBUF
        LD A,' '
        BIT 7,H
        JR Z,_pos
        CALL B_IABS
        LD A,'-'
_pos:
        LD (DE),A
        INC DE
        CALL B_UTOA
        XOR A
        LD (DE),A
        RET

; HL unsigned -> decimal digits at DE (no leading zeros); DE past them.
B_UTOA:
        XOR A
        LD (B_DIGITS),A
        LD BC,-10000
        CALL _digit
        LD BC,-1000
        CALL _digit
        LD BC,-100
        CALL _digit
        LD BC,-10
        CALL _digit
        LD A,L
        ADD A,'0'
        LD (DE),A
        INC DE
        RET
_digit:
        LD A,'0'-1
_count:
        INC A
        ADD HL,BC
        JR C,_count
        SBC HL,BC
        CP '0'
        JR NZ,_put
        LD A,(B_DIGITS)
        OR A
        RET Z
        LD A,'0'
_put:
        LD (DE),A
        INC DE
        LD (B_DIGITS),A
        RET
