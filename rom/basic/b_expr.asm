; Expression evaluator. Every value lands in the accumulator with its type
; in B_VALTYP (2 integer, 3 string, 4 single, 8 double), as Level II keeps
; it; strings are literals and CHR$ results, held as descriptors in a small
; ring of temporaries. Each level: in HL = text, out FAC/B_VALTYP, HL after
; the expression.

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
        LD A,(B_VALTYP)
        CP 3
        JR NZ,_num
        CALL B_STROP
        JR _loop
_num:
        PUSH DE                 ; operator index and relational mask
        LD A,C                  ; the precedence
        CALL B_PUSHFAC          ; the left operand and its type
        LD B,A
        LD A,(B_VALTYP)
        PUSH AF
        CALL B_CHKSTK
        CALL B_EXPR
        CALL B_CHKNUM
        LD (B_RTYPE),A
        LD (B_OPTXT),HL
        CALL F_FACTOARG         ; the right operand goes to ARG
        POP AF
        LD (B_VALTYP),A
        CALL B_POPFAC
        POP BC                  ; C = operator index, B = mask
        LD A,B
        LD (B_RELMASK),A
        LD A,C
        LD (B_CUROP),A
        CALL B_APPLY            ; (A = C = the operator)
        LD HL,(B_OPTXT)
        JR _loop
_done:
        POP BC
        RET

B_PRECTAB:
        DB 5,5,6,6,8,2,1,4,4,4  ; + - * / ^ AND OR > = <
B_IOPTAB:
        DW B_IADD,B_OPSUB,B_IMUL,0,0,B_OPAND,B_OPOR,B_OPREL,B_OPREL,B_OPREL
B_FOPTAB:
        DW F_ADD,F_SUB,F_MUL,F_DIV,F_POW,0,0,F_REL,F_REL,F_REL

; FAC = FAC op ARG for the operator B_CUROP, the left operand of type
; B_VALTYP, the right of type B_RTYPE. Integers stay integers for + - * and
; the relations until they overflow, then both become singles; / and ^
; work in floating point; otherwise the wider type wins. AND, OR work on
; integers.
B_APPLY:
        SUB 5
        CP 2
        JR C,B_APPLYLOG
        LD A,(B_RTYPE)
        LD E,A
        LD A,(B_VALTYP)
        CP E
        JR NC,_max
        LD A,E
_max:
        CP 2
        JR NZ,B_APPLYFLT
        LD A,C
        SUB 3
        CP 2
        JR C,B_APPLYSNG         ; / and ^ of integers
B_APPLYINT:
        LD (B_OPSP),SP
        LD A,(B_CUROP)
        LD HL,B_IOPTAB
        CALL B_TABENT
        LD HL,B_SETINT
        PUSH HL
        PUSH DE
        LD DE,(B_FAC)
        LD HL,(F_ARGM+4)        ; the routine gets DE op HL
        RET
B_APPLYLOG:
        LD A,2
        CALL B_BOTHTO
        JR B_APPLYINT

; An integer operation overflowed: do it again in single precision.
B_IOVF:
        LD HL,(B_OPSP)
        LD SP,HL
B_APPLYSNG:
        LD A,4
B_APPLYFLT:
        CALL B_BOTHTO
        LD A,(B_CUROP)
        LD HL,B_FOPTAB
        CALL B_TABENT
        EX DE,HL
        JP (HL)

; Convert FAC (type B_VALTYP) and ARG (type B_RTYPE) to type A.
B_BOTHTO:
        PUSH AF
        CALL B_CONV
        POP AF
        LD HL,B_RTYPE
        CP (HL)
        RET Z                   ; ARG already has it
        PUSH AF
        CALL F_SWAP
        LD A,(B_RTYPE)
        LD (B_VALTYP),A
        POP AF
        PUSH AF
        CALL B_CONV
        CALL F_SWAP
        POP AF
        LD (B_VALTYP),A
        RET

; DE = word A of the table at HL.
B_TABENT:
        ADD A,A
        LD E,A
        LD D,0
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        RET

; Push FAC's eight bytes under the return address (BC, DE changed; A kept).
B_PUSHFAC:
        POP BC
        LD DE,(4123h)
        PUSH DE
        LD DE,(4121h)
        PUSH DE
        LD DE,(411Fh)
        PUSH DE
        LD DE,(411Dh)
        PUSH DE
        PUSH BC
        RET

; Pop eight bytes into FAC, ARG, or from HL on.
B_POPARG:
        LD HL,F_ARGM
        JR B_POPTO
B_POPFAC:
        LD HL,411Dh
B_POPTO:
        POP BC
        LD A,4
_loop:
        POP DE
        LD (HL),E
        INC HL
        LD (HL),D
        INC HL
        DEC A
        JR NZ,_loop
        PUSH BC
        RET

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
        EX DE,HL
        CALL B_ICMP
; A = 1, 0, -1 (greater, equal, less) -> HL = -1 if that is in the mask.
B_RELA:
        NEG
        ADD A,2                 ; 1, 2, 3
        CP 3
        JR NZ,_res
        INC A                   ; > 1, = 2, < 4
_res:
        LD HL,B_RELMASK
        AND (HL)
        LD HL,0
        RET Z
        DEC HL
        RET

; A = 1, 0 or -1 as HL is greater than, equal to or less than DE (signed).
B_ICMP:
        LD A,H
        XOR 80h
        LD H,A
        LD A,D
        XOR 80h
        LD D,A
        CALL B_CPHLDE
        LD A,0
        RET Z
        SBC A,A                 ; CY: -1
        OR 1
        RET

; --------------------------------------------------------------- operands
; Unary minus and NOT: B = the precedence their operand takes.
B_NOTOP:
        LD B,3                  ; NOT takes everything down to the relations
        JR B_UNARY
B_NEGOP:
        LD B,7                  ; minus takes a power: -2^2 is -4
B_UNARY:
        CALL B_CHRGET
        CALL B_CHKSTK
        CALL B_EXPR             ; (B kept)
        CALL B_CHKNUM
        PUSH HL
        BIT 2,B
        JR NZ,_minus
        CALL B_USRARG           ; as an integer
        CALL B_CPLINC
        DEC HL                  ; NOT x = -x - 1
        JP B_RETINT
_minus:
        CALL B_NEGFAC
        POP HL
        RET
B_UNPLUS:
        CALL B_CHRGET
; An operand: a primary, or unary minus, plus or NOT applied to one.
B_OPERAND:
        CALL B_CHRGOT
        CP TK_MINUS
        JR Z,B_NEGOP
        CP TK_PLUS
        JR Z,B_UNPLUS
        CP TK_NOT
        JR Z,B_NOTOP
B_PRIMARY:
        CALL B_CHRGOT
        JP Z,B_MOERR            ; the statement ends where an operand belongs
        JP C,B_NUMCONST
        CP '.'
        JP Z,B_NUMCONST
        CP 22h
        JR Z,B_STRLIT
        CP '('
        JR Z,_paren
        CALL B_ISALPHA
        JR C,_var
        ; a function token? Its entry in B_FUNCTAB: three runs of tokens
        PUSH HL
        SUB TK_CINT
        CP TK_MIDS-TK_CINT+1
        JR C,_run3              ; CINT-MID$
        ADD A,TK_CINT-TK_SGN
        CP TK_PEEK-TK_SGN+1
        JR C,_run2              ; SGN-PEEK
        ADD A,TK_SGN-TK_VARPTR
        CP TK_INKEYS-TK_VARPTR+1
        JP NC,B_SNERR           ; (anything else wraps above the runs)
        JR _entry               ; VARPTR-INKEY$
_run3:
        ADD A,TK_PEEK-TK_SGN+1
_run2:
        ADD A,TK_INKEYS-TK_VARPTR+1
_entry:
        ADD A,A
        LD E,A
        LD D,0
        LD HL,B_FUNCTAB
        ADD HL,DE
        JP B_TOKENJP
_paren:
        CALL B_CHKSTK           ; nesting uses the stack
        CALL B_CHRGET
        CALL B_EVAL
        RST 08h                 ; (an expression ends on a non-blank)
        DB ')'
        RET
_var:
        CALL B_FINDVAR
        PUSH HL
        LD A,(B_VALTYP)
        CP 3
        JR Z,_strvar
        CALL B_LOADVAR
        POP HL
        RET
_strvar:
        LD (B_FAC),DE           ; a string variable's value is its descriptor
        POP HL
        RET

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

; A temporary descriptor for C bytes at DE becomes the string in B_FAC;
; HL kept, then B_CHRGOT.
B_MKTMPSTR:
        CALL B_MKTMP
        JP B_CHRGOT
; The same without looking at the text.
B_MKTMP:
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
        LD A,3
        LD (B_VALTYP),A
        POP HL
        RET

; HL = the temporary descriptor slot to use next; ?ST when all are taken.
B_NEXTTMP:
        LD HL,(B_TMPPTR)
        LD A,L
        CP B_TMPDSCEND AND 0FFh
        RET NZ
        LD E,16
        JP B_ERROR

; FAC = -FAC (any numeric type; -(-32768) becomes a single).
B_NEGFAC:
        LD A,(B_VALTYP)
        CP 2
        JP NZ,F_NEG
        LD HL,(B_FAC)
        LD A,H
        XOR 80h
        OR L
        JR NZ,_int
        CALL B_FLTARG
        JP F_NEG
_int:
        CALL B_INEG
        JR B_SETINT

; A = sign of FAC's number (1, 0, -1), flags as for OR A.
B_FACSGN:
        LD A,(B_VALTYP)
        CP 2
        JP NZ,F_SIGN
        LD HL,(B_FAC)
        LD A,H
        OR L
        RET Z
        LD A,H                  ; the sign is the high byte's (flags set by F_SGNA)
        JP F_SGNA

; Floating relational operators.
F_REL:
        CALL F_CMP
        CALL B_RELA
        JR B_SETINT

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

; Numeric expression -> FAC, A = its type.
B_EVALNUM:
        CALL B_EVAL
; TM unless the accumulator holds a number. A = its type.
B_CHKNUM:
        LD A,(B_VALTYP)
        CP 3
        RET NZ
B_TMJP:
        JP B_TMERR

; TM unless the accumulator holds a string.
B_CHKSTR:
        RST 20h                 ; Z for a string
        RET Z
        JR B_TMJP

; Numeric expression -> DE (signed integer); A = the next character.
B_EVALINT:
        CALL B_EVALNUM          ; A = the type
        PUSH HL
        CP 2
        LD C,1
        CALL NZ,F_FTOIC
        POP HL
        LD DE,(B_FAC)
        JP B_CHRGOT

; Numeric expression 0-255 -> A and E (D = 0).
B_GETBYTE:
        CALL B_EVALINT
; FC unless DE is 0-255; A = E.
B_CHKBYTE:
        LD A,D
        OR A
        JP NZ,B_FCERR
        LD A,E
        RET

; "(" numeric expression ")" -> DE.
; (HL is on the "(", as after a function's token.)
B_PARENINT:
        RST 08h
        DB '('
        CALL B_EVALINT
        RST 08h
        DB ')'
        RET

; ---------------------------------------------------------------- variables
; Name at HL -> DE = address of its value, B_VALTYP = its type; the
; variable is created (zero) if new. The first two characters count; a
; suffix % $ ! # gives the type. Entries are type, second character, first
; character, value, as Level II keeps them between B_VARTAB and B_ARYTAB.
; FAC = the value of the variable at DE (type in B_VALTYP, not a string).
B_LOADVAR:
        LD A,(B_VALTYP)
        CALL B_VARFAC
        EX DE,HL
        LDIR
        RET

; The number in FAC, converted to type A, into the variable at DE.
B_STOREVAR:
        PUSH DE
        CALL B_CONV
        POP DE
        LD A,(B_VALTYP)
        CALL B_VARFAC
        LDIR
        RET

; HL = where FAC holds a value of type A, BC = its size.
B_VARFAC:
        LD C,A
        LD B,0
        LD HL,4121h
        CP 8
        RET NZ
        LD L,1Dh
        RET

; B_FINDVAR does not create a variable that does not exist yet: it gives
; the address of a zero (or "") instead, so that an expression never moves
; the arrays under an element address a statement is holding.
B_FINDVAR:
        LD D,1
        JR B_GETVAR1
B_GETVAR:
        LD D,0
B_GETVAR1:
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
        INC E                   ; 3
        CP '$'
        JR Z,_typed
        INC E                   ; 4
        CP '!'
        JR Z,_typed
        LD E,8
        CP '#'
        JR Z,_typed
        PUSH HL                 ; no suffix: the type of its first letter
        LD HL,B_DEFTBL
        LD A,B
        SUB 'A'
        ADD A,L
        LD L,A
        LD E,(HL)
        POP HL
        JR _search
_typed:
        INC HL
_search:
        LD A,(HL)
        CP '('
        JP Z,B_ARRAY
        LD A,E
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
_done:
        POP HL
        JP B_CHRGOT
_create:
        ; HL = B_ARYTAB: arrays move up by the new entry's size
        DEC D
        JR NZ,_make
        LD DE,B_ZERO
        JR _done
_make:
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
        CALL B_MOVEUP           ; the arrays
        POP BC                  ; entry size
        POP HL                  ; the new entry, where the arrays began
        PUSH HL
        ADD HL,BC
        LD (B_ARYTAB),HL
        POP HL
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
        JR _done

; ---------------------------------------------------------------- functions
; Each starts on the character after its token.
B_FUNCTAB:                      ; by token: C0h-C9h, D7h-E5h, EFh-FAh
        DW B_FNVARPTR          ; VARPTR
        DW B_FNUSR             ; USR
        DW B_FNERL             ; ERL
        DW B_FNERR             ; ERR
        DW B_FNSTRING          ; STRING$
        DW B_SNERR             ; INSTR (none here)
        DW B_FNPOINT           ; POINT
        DW B_SNERR             ; TIME$ (none here)
        DW B_FNMEM             ; MEM
        DW B_FNINKEY           ; INKEY$
        DW B_FNSGN             ; SGN
        DW B_FNINT             ; INT
        DW B_FNABS             ; ABS
        DW B_FNFRE             ; FRE
        DW B_FNINP             ; INP
        DW B_FNPOS             ; POS
        DW B_FNSQR             ; SQR
        DW B_FNRND             ; RND
        DW B_FNLOG             ; LOG
        DW B_FNEXP             ; EXP
        DW B_FNCOS             ; COS
        DW B_FNSIN             ; SIN
        DW B_FNTAN             ; TAN
        DW B_FNATN             ; ATN
        DW B_FNPEEK            ; PEEK
        DW B_FNCINT            ; CINT
        DW B_FNCSNG            ; CSNG
        DW B_FNCDBL            ; CDBL
        DW B_FNFIX             ; FIX
        DW B_FNLEN             ; LEN
        DW B_FNSTRS            ; STR$
        DW B_FNVAL             ; VAL
        DW B_FNASC             ; ASC
        DW B_FNCHRS            ; CHR$
        DW B_FNLEFT            ; LEFT$
        DW B_FNRIGHT           ; RIGHT$
        DW B_FNMID             ; MID$

; "(" numeric expression ")" into FAC; the function body that called this
; runs next and its RET goes back to the evaluator with HL after the ")".
B_FNARG:
        RST 08h                 ; (a function starts on a non-blank)
        DB '('
        CALL B_EVALNUM
        RST 08h
        DB ')'
        POP DE
        PUSH HL
        LD HL,B_POPHL
        PUSH HL
        EX DE,HL
        JP (HL)
B_POPHL:
        POP HL
        RET

; The argument as a single: the functions compute in single precision.
B_FLTARG:
        LD A,4
        JR B_TOCONV

B_FNSGN:
        CALL B_FNARG
        CALL B_FACSGN
        LD L,A
        ADD A,A
        SBC A,A
        LD H,A
        JP B_SETINT

B_FNINT:
        CALL B_FNARG
        RST 20h                 ; M: an integer already
        RET M
        JP F_FNINT

B_FNFIX:
        CALL B_FNARG
        RST 20h
        RET M
        JP F_FNFIX

; 0A7Fh: HL = the USR argument as an integer (FAC made one).
B_USRARG:
        LD A,2
        CALL B_CONV
        LD HL,(B_FAC)
        RET

B_FNCINT:
        CALL B_FNARG
        JR B_USRARG
B_FNCSNG:
        CALL B_FNARG
        JR B_FLTARG
B_FNCDBL:
        CALL B_FNARG
        LD A,8
B_TOCONV:
        JP B_CONV

B_FNABS:
        CALL B_FNARG
        CALL B_FACSGN
        RET P
        JP B_NEGFAC

; RND(n) = INT(n*RND(0))+1 for n >= 1, an integer; RND(0) a single
; 0 <= x < 1: the generator's 24 bits over 2^24, as Level II draws them.
B_FNRND:
        CALL B_FNARG
        CALL B_USRARG           ; as an integer
        BIT 7,H
        JP NZ,B_FCERR
        PUSH HL
        LD A,4
        LD (B_VALTYP),A
        XOR A
        CALL F_UTOF             ; n as a single (the guard byte 0)
        CALL F_FACTOARG
        CALL B_RANDOM
        LD (4121h),HL
        LD (F_FACT),A
        LD A,128                ; 2^0, the sign still positive
        LD (F_FACE),A
        CALL F_NORM             ; exact: no guard bits
        POP HL
        LD A,H
        OR L
        RET Z
        CALL F_MUL
        CALL B_USRARG           ; floor
        INC HL
        JP B_SETINT

; x = (x*4253261 + 372837) mod 2^24 in the seed bytes (0 at power-on);
; A:HL = the new x. Multiplies by x's bits, top first.
B_RANDOM:
        LD DE,(B_RNDSEED)
        LD A,(B_RNDSEED+2)
        LD C,A
        LD B,24                 ; (A:HL's start is shifted out)
_bit:
        ADD HL,HL
        RLA
        SLA E
        RL D
        RL C
        JR NC,_next
        PUSH BC
        LD BC,0E64Dh            ; 40E64Dh = 4253261
        ADD HL,BC
        ADC A,40h
        POP BC
_next:
        DJNZ _bit
        LD DE,0B065h            ; 05B065h = 372837
        ADD HL,DE
        ADC A,05h
        LD (B_RNDSEED),HL
        LD (B_RNDSEED+2),A
        RET

; MEM: free bytes between the variables and the stack.
B_FNMEM:
        PUSH HL
        LD DE,(B_STREND)
        LD HL,0
        ADD HL,SP               ; (CY clear)
        SBC HL,DE
        BIT 7,H
        JP Z,B_RETINT
        LD A,4
        LD (B_VALTYP),A
        XOR A
        CALL F_UTOF
        POP HL
        RET

; FRE(n): as MEM; FRE(string): the free bytes of string space.
B_FNFRE:
        RST 08h
        DB '('
        CALL B_EVAL
        RST 08h
        DB ')'
        RST 20h
        JR NZ,B_FNMEM
        PUSH HL
        CALL B_FRESTR
        CALL B_GARBAGE
        LD HL,(B_STRFREE)
        LD DE,(B_STRSPC)
        OR A
        SBC HL,DE
        JP B_RETINT

; POS(n): the cursor's column.
B_FNPOS:
        CALL B_FNARG
        POP DE                  ; (B_FNARG's B_POPHL: B_RETBYTE pops the text)
        CALL B_POS
        JR B_RETBYTE

; POINT(x,y): -1 if the block is lit, 0 if not or if the cell holds text.
B_FNPOINT:
        CALL B_GETXY
        PUSH HL
        LD HL,0
        AND C
        JR Z,_set
        DEC HL
_set:
        JP B_RETINT

; CHR$(n): a one-character string kept in its temporary descriptor slot.
B_FNCHRS:
        CALL B_PARENINT
        CALL B_CHKBYTE
; A one-character string A (HL = the text, kept).
B_CHRSTR:
        PUSH HL
        LD E,A
        CALL B_NEXTTMP          ; the slot B_MKTMPSTR is about to take
        INC HL
        INC HL
        INC HL
        LD (HL),E               ; the character lives in the slot's 4th byte
        EX DE,HL
        LD C,1
        POP HL
        JP B_MKTMPSTR

; USR(n): the routine at 408Eh finds n in FAC with its type in B_VALTYP
; (0A7Fh fetches it as an integer) and may set a result through 0A9Ah;
; otherwise FAC as the routine leaves it is the value.
B_FNUSR:
        CALL B_FNARG            ; the argument stays in FAC as it is
        LD HL,(B_USRADR)
        JP (HL)

; 0A9Ah: HL becomes the value of USR(...).
B_USRRES        EQU B_SETINT

B_FNERL:
        PUSH HL
        LD HL,(B_ERRLIN)
        JP B_RETINT

B_FNPEEK:
        CALL B_PARENINT
        PUSH HL
        LD A,(DE)
        JR B_RETBYTE

B_FNERR:
        PUSH HL
        LD A,(B_ERRCODE)
; JP here with the text pointer on the stack: B_FAC = A, HL = text, return.
B_RETBYTE:
        LD L,A
        LD H,0
        JP B_RETINT

; "(x,y)" of SET/RESET/POINT -> DE = video cell, C = the block's bit, A =
; the cell's blocks (80h, none lit, when it holds text).
B_GETXY:
        RST 08h
        DB '('
        CALL B_GETBYTE
        CP 128
        JP NC,B_FCERR
        PUSH DE
        RST 08h
        DB ','
        CALL B_GETBYTE
        CP 48
        JP NC,B_FCERR
        RST 08h
        DB ')'
        LD A,E                  ; y
        POP BC                  ; C = x
        PUSH HL
        LD HL,3C00h
        LD DE,64
_div3:                          ; a row of cells for every 3 y
        SUB 3
        JR C,_rem
        ADD HL,DE
        JR _div3
_rem:
        ADD A,3
        SRL C                   ; x / 2, CY = the right-hand column
        ADC A,A                 ; bit number 0-5: 2 * (y mod 3) + column
        LD B,A
        INC B
        XOR A
        SCF
_bit:
        RLA
        DJNZ _bit
        ADD HL,BC               ; + x / 2 (B = 0)
        EX DE,HL
        LD C,A
        POP HL
        LD A,(DE)
        BIT 7,A
        RET NZ
        LD A,80h
        RET

; ------------------------------------------------------ integer arithmetic
; HL = HL + DE
B_IADD:
        OR A
        ADC HL,DE
        JP PE,B_IOVF
        RET

; HL = HL - DE; B_OPSUB: HL = DE - HL
B_OPSUB:
        EX DE,HL
B_ISUB:
        OR A
        SBC HL,DE
        JP PE,B_IOVF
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
        CALL B_UMUL
        JP C,B_IOVF
B_SIGNRES:                      ; HL = magnitude, sign on the stack
        POP AF
        BIT 7,H
        JR NZ,_big
        OR A
        RET P
        JR B_INEG
_big:
        OR A                    ; only -32768 fits
        JP P,B_IOVF
        LD A,H
        XOR 80h
        OR L
        RET Z
        JP B_IOVF

; HL = HL * DE, unsigned; CY when the product passes 65535. BC kept.
B_UMUL:
        PUSH BC
        LD B,H
        LD C,L
        LD HL,0
        LD A,16
        INC D
        DEC D
        JR NZ,_bit
        LD D,E                  ; a multiplier below 256 (sizes, subscripts):
        LD A,8                  ; its eight bits only
_bit:
        ADD HL,HL
        JR C,_over
        EX DE,HL
        ADD HL,HL
        EX DE,HL
        JR NC,_next
        ADD HL,BC
        JR C,_over
_next:
        DEC A
        JR NZ,_bit
_over:
        POP BC
        RET

; HL = |HL| (32768 for -32768, as an unsigned magnitude)
B_IABS:
        BIT 7,H
        RET Z
; HL = -HL (no overflow check).
B_CPLINC:
        LD A,H
        CPL
        LD H,A
        LD A,L
        CPL
        LD L,A
        INC HL
        RET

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

; ------------------------------------------------------- number to text
; B_FAC (integer) -> B_NUMBUF as Level II prints it: " 123" or "-123".
B_INTTOSTR:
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

; HL unsigned -> decimal digits at DE (no leading zeros) and a 00h; DE on
; the 00h.
B_UTOA:
        XOR A
        LD (B_DIGITS),A
        LD BC,-10000
        CALL _digit
        LD BC,-1000
        CALL _digit
        LD BC,-100
        CALL _digit
        LD C,-10 AND 0FFh       ; (B is still 0FFh: _digit keeps BC)
        CALL _digit
        LD A,L
        ADD A,'0'
        LD (DE),A
        INC DE
        XOR A
        LD (DE),A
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
