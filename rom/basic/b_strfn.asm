; String functions: LEN, ASC, VAL, STRING$, STR$, LEFT$, RIGHT$, MID$,
; INKEY$, and the string items of INPUT replies and DATA lists.

; "(" string ")" for the function that called this: it runs on with C =
; the length, DE = the bytes, B = 0; its RET goes back to the evaluator
; with HL after the ")".
B_SFNARG:
        CALL B_PARENSTR
        RST 08h
        DB ')'
        POP DE
        PUSH HL
        LD HL,B_POPHL
        PUSH HL
        PUSH DE
        JP B_FRESTR

; "(" and a string expression.
B_PARENSTR:
        RST 08h
        DB '('
        CALL B_EVAL
        JP B_CHKSTR

; ASC(s): the code of its first character; ?FC for "".
B_FNASC:
        CALL B_SFNARG
        LD A,C
        OR A
        JP Z,B_FCERR
        LD A,(DE)
        LD C,A
        JR B_INTC
; LEN(s)
B_FNLEN:
        CALL B_SFNARG
; B_FAC = the integer BC.
B_INTC:
        LD L,C
        LD H,B
        JP B_SETINT

; VAL(s): the number its text starts with (0 if none).
B_FNVAL:
        CALL B_SFNARG
        LD H,B
        LD L,B
        CALL B_SETINT           ; 0 unless a number is read
        EX DE,HL
        PUSH HL
        ADD HL,BC               ; a 00h after the text while it is read
        LD A,(HL)
        LD (HL),B
        EX (SP),HL
        PUSH AF
        CALL B_INNUMBER
        POP AF
        POP HL
        LD (HL),A
        RET

; STRING$(n, code or string): n times the character.
B_FNSTRING:
        RST 08h
        DB '('
        CALL B_GETBYTE
        PUSH DE
        RST 08h
        DB ','
        CALL B_EVAL
        RST 08h
        DB ')'
        POP BC                  ; C = n
        CALL B_FNTEXT
        PUSH BC
        RST 20h
        JR Z,_string
        LD A,2
        CALL B_CONV
        LD DE,(B_FAC)
        CALL B_CHKBYTE
        JR _fill
_string:
        CALL B_FRESTR
        LD A,C
        OR A
        JP Z,B_FCERR
        LD A,(DE)
_fill:
        POP BC
        LD B,A
        LD A,C
        CALL B_STRALLOC
        PUSH DE
        EX DE,HL
        LD A,B
        LD B,C
        INC B
        JR _count
_put:
        LD (HL),A
        INC HL
_count:
        DJNZ _put
        POP DE
        JP B_MKTMP

; "(" string "," n ["," m] ")" -> DE = the string's descriptor, B = n,
; C = m (255 when not given); for LEFT$, RIGHT$, MID$.
B_SUBARGS:
        CALL B_PARENSTR
        LD DE,(B_FAC)
        PUSH DE
        RST 08h
        DB ','
        CALL B_GETBYTE
        PUSH DE
        LD A,(HL)
        CP ','
        LD E,255
        JR NZ,_close
        RST 10h
        CALL B_GETBYTE
_close:
        RST 08h
        DB ')'
        LD C,E
        POP DE
        LD B,E
        POP DE                  ; on into B_FNTEXT
; Jumped to by an argument parser with its caller on the stack and HL =
; the text after the arguments: returns to the caller with B_POPHL and the
; text under it, so the caller's RET gives HL back. BC, DE kept.
B_FNTEXT:
        EX (SP),HL
        PUSH HL
        LD HL,B_POPHL
        EX (SP),HL
        JP (HL)

; STR$(n): the number as PRINT shows it, without the blank after it.
B_FNSTRS:
        CALL B_FNARG
        CALL B_NUMTOSTR
        LD HL,B_NUMBUF
        CALL B_UNQUOTED         ; a temporary for the text where it lies,
        LD DE,(B_FAC)
        LD BC,255               ; copied into string space
        JR B_SUBSTR

; LEFT$(s,n)
B_FNLEFT:
        CALL B_SUBARGS
        LD C,B
        LD B,0
        JR B_SUBSTR

; RIGHT$(s,n)
B_FNRIGHT:
        CALL B_SUBARGS
        LD A,(DE)
        SUB B
        JR NC,_from
        XOR A
_from:
        LD C,B
        LD B,A
        JR B_SUBSTR

; MID$(s,p[,n]): ?FC for p = 0.
B_FNMID:
        CALL B_SUBARGS
        DEC B
        INC B
        JP Z,B_FCERR
        DEC B
; C bytes from offset B of the string whose descriptor is DE (fewer where
; it ends first) -> a new temporary.
B_SUBSTR:
        CALL B_SUBCOPY
        JP B_MKTMP
; The same into string space only: C bytes at DE.
B_SUBCOPY:
        EX DE,HL
        LD A,(HL)
        SUB B
        JR NC,_in
        XOR A
_in:
        CP C
        JR NC,_fits
        LD C,A
_fits:
        LD A,C
        CALL B_STRALLOC
        PUSH DE
        PUSH BC
        CALL B_FREDESC          ; read after the allocation: it may have moved
        POP BC
        EX DE,HL
        LD E,B
        LD D,0
        ADD HL,DE
        POP DE
        JP B_COPYC

; INKEY$: the key pressed since the last look, or "".
B_FNINKEY:
        CALL 002Bh              ; (HL kept, as by @GET)
        OR A
        JP NZ,B_CHRSTR
        LD C,A
        JP B_MKTMPSTR

; A string item of an INPUT reply or a DATA list at HL: quoted, or up to a
; comma, ':' or the end. B_FAC = a temporary describing it where it lies;
; HL on what follows it, A as from B_CHRGOT.
B_STRITEM:
        CALL B_CHRGOT
        CP 22h
        JP Z,B_STRLIT
; The same from HL as it is, not quoted.
B_UNQUOTED:
        LD D,H
        LD E,L
        LD C,0
_char:
        LD A,(HL)
        OR A
        JR Z,_end
        CP ':'
        JR Z,_end
        CP ','
        JR Z,_end
        INC HL
        INC C
        JR _char
_end:
        JP B_MKTMPSTR
