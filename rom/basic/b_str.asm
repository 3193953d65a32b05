; Strings. A string value is a descriptor: length, then the address of its
; bytes. Variables hold their descriptor; B_FAC holds the address of one.
; String space runs from B_STRSPC up to B_MEMTOP and fills from the top
; down (B_STRFREE is its highest free byte). Results of string operations
; are temporaries: descriptors on the small stack at B_TMPDSC (4 bytes a
; slot, B_TMPPTR the next free one), released as they are used. The newest
; temporary always holds the newest bytes in string space, so using it up
; gives its bytes back at once, as Level II does.

; Room for A bytes in string space -> DE (A, BC and HL kept). The garbage
; is collected first when they do not fit; ?OS when they still do not.
B_STRALLOC:
        PUSH HL
        PUSH BC
        LD C,A
        LD B,0
        CALL _room
        JR NC,_ok
        CALL B_GARBAGE
        CALL _room
        LD E,14
        JP C,B_ERROR            ; ?OS
_ok:
        LD (B_STRFREE),HL
        INC HL
        EX DE,HL
        LD A,C
        POP BC
        POP HL
        RET
; HL = B_STRFREE less BC; CY if that passes below string space (B_STRFREE
; lies far above 255, so the subtraction itself never borrows).
_room:
        LD HL,(B_STRFREE)
        OR A
        SBC HL,BC
        LD DE,(B_STRSPC)
        DEC DE
        RST 18h
        RET

; Garbage collection: the live strings (those a variable, an array element
; or a temporary describes) move to the top of string space, highest
; first; each pass looks through every descriptor for the highest string
; not yet moved, so the time grows with the square of their number.
; B_STRFREE follows the strings moved: those not yet moved lie at or below
; it, those moved above it. BC is kept.
B_GARBAGE:
        PUSH BC
        LD HL,(B_MEMTOP)
        LD (B_STRFREE),HL
        LD B,0
_pass:
        LD HL,(B_STRSPC)
        LD (B_GCADDR),HL
        XOR A
        LD (B_GCBEST+1),A       ; none found yet (descriptors lie above 00FFh)
        LD HL,B_TMPDSC          ; the temporaries
        LD DE,(B_TMPPTR)
        LD C,4
        CALL _walk
        LD HL,(B_VARTAB)        ; the simple variables
        LD DE,(B_ARYTAB)
_var:
        RST 18h
        JR NC,_arrays
        LD C,(HL)               ; the type is the value's size
        INC HL
        INC HL
        INC HL
        LD A,C
        CP 3
        CALL Z,_visit
        ADD HL,BC
        JR _var
_arrays:                        ; the arrays, HL = B_ARYTAB
        LD DE,(B_STREND)
        RST 18h
        JR NC,_move
        LD A,(HL)
        INC HL
        INC HL
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        EX DE,HL
        ADD HL,DE
        EX DE,HL                ; DE = the next array, HL its dimension count
        CP 3
        JR NZ,_aryend
        LD C,(HL)               ; the elements follow the sizes
        INC HL
        ADD HL,BC
        ADD HL,BC
        LD C,3
        CALL _walk
_aryend:
        EX DE,HL
        JR _arrays
_move:                          ; the string found moves to the top
        LD HL,(B_GCBEST)
        LD A,H
        OR A
        JR Z,_done
        LD C,(HL)
        PUSH HL
        LD HL,(B_GCADDR)
        DEC HL
        ADD HL,BC               ; its last byte
        LD DE,(B_STRFREE)
        LDDR                    ; (B = 0 again)
        LD (B_STRFREE),DE
        INC DE
        POP HL
        INC HL
        LD (HL),E
        INC HL
        LD (HL),D
        JR _pass
_done:
        POP BC
        RET
; Visit the descriptors at HL, HL+BC, ... below DE.
_walk:
        CALL B_CPHLDE
        RET NC
        CALL _visit
        ADD HL,BC
        JR _walk
; The descriptor at HL: the best so far if its string lies in string space,
; at or below B_STRFREE (below the strings already moved) and at or above
; the best. BC, DE, HL kept.
_visit:
        LD A,(HL)
        OR A
        RET Z
        PUSH DE
        PUSH HL
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD HL,(B_STRFREE)
        CALL B_CPHLDE
        JR C,_no
        LD HL,(B_GCADDR)
        EX DE,HL
        CALL B_CPHLDE
        JR C,_no
        LD (B_GCADDR),HL
        POP HL
        LD (B_GCBEST),HL
        PUSH HL
_no:
        POP HL
        POP DE
        RET

; Use up the string in B_FAC (or whose descriptor is at HL): C = its
; length, DE = its bytes, HL = the descriptor, B = 0. A temporary is
; released, and its bytes too when they are the newest in string space;
; the bytes stay readable until string space is next taken. A descriptor
; used up already is only read.
B_FRESTR:
        LD HL,(B_FAC)
B_FREDESC:
        LD C,(HL)
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        DEC HL
        DEC HL
        LD B,0
        LD A,(B_TMPPTR)         ; the newest temporary? (only they lie in
        SUB 4                   ; page 40h)
        CP L
        RET NZ
        LD A,H
        CP B_TMPDSC / 256
        RET NZ
        LD (B_TMPPTR),HL
        PUSH HL
        LD HL,(B_STRFREE)
        INC HL
        RST 18h                 ; its bytes the newest?
        JR NZ,_kept
        ADD HL,BC
        DEC HL
        LD (B_STRFREE),HL
_kept:
        POP HL
        RET

; A = the type of the variable at DE: B_FAC's value goes into it (?TM when
; one is a string and the other a number). HL kept. LET, READ and INPUT
; assign through here.
B_ASSIGN:
        PUSH HL
        LD HL,B_POPHL
        PUSH HL
        CP 3
        JR Z,_string
        LD B,A
        CALL B_CHKNUM
        LD A,B
        JP B_STOREVAR
_string:
        CALL B_CHKSTR           ; on into B_LETSTR

; The string in B_FAC into the variable whose descriptor is at DE. Text in
; the program is pointed at; anything else is copied into string space
; (a newest temporary is already there: it is taken over in place).
B_LETSTR:
        PUSH DE
        CALL B_FRESTR
        PUSH HL
        LD HL,(B_TXTTAB)
        EX DE,HL
        RST 18h
        JR C,_copy              ; below the program
        LD DE,(B_VARTAB)
        RST 18h
        EX DE,HL
        JR NC,_copy             ; not inside it
        POP HL
_store:
        POP HL
        LD (HL),C
        INC HL
        LD (HL),E
        INC HL
        LD (HL),D
        RET
_copy:
        POP DE                  ; B = 0: the whole string
        CALL B_SUBCOPY
        JR _store

; String operator: the left string in B_FAC, E = the operator (0 for +,
; or a relation with mask D), C = its precedence, HL = the text after it.
; Leaves the result in B_FAC, HL after the right operand.
B_STROP:
        LD A,E                  ; 1-6 (- * / ^ AND OR) take no strings
        DEC A
        CP TK_GT-TK_PLUS-1
        JP C,B_TMERR
        PUSH DE
        LD DE,(B_FAC)
        PUSH DE
        LD B,C
        CALL B_CHKSTK
        CALL B_EXPR
        CALL B_CHKSTR
        POP BC                  ; the left string's descriptor
        POP DE
        PUSH HL
        LD A,E
        OR A
        JR NZ,_compare
; Left string (descriptor BC) + the string in B_FAC -> a new temporary.
        LD HL,(B_FAC)
        LD A,(BC)
        ADD A,(HL)
        LD E,15
        JP C,B_ERROR            ; ?LS
        CALL B_STRALLOC
        PUSH AF
        PUSH DE
        LD A,(BC)               ; the right one goes after the left one
        ADD A,E
        LD E,A
        ADC A,D
        SUB E
        LD D,A
        PUSH BC
        CALL _append            ; the right one first: the newer temporary
        POP HL
        POP DE
        PUSH DE
        CALL _append
        POP DE
        POP AF
        LD C,A
        POP HL
        JP B_MKTMP              ; (HL kept)
_compare:
        LD A,D
        LD (B_RELMASK),A
        PUSH BC
        CALL B_FRESTR           ; the right one
        EX (SP),HL
        CALL B_FREDESC          ; the left one: C bytes at DE
        POP HL
        LD B,(HL)               ; the right one: B bytes at HL
        INC HL
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
_char:
        LD A,C
        OR A
        JR Z,_leftend
        LD A,B
        OR A
        JR Z,_differ            ; the right one ended first: greater (NC)
        LD A,(DE)
        CP (HL)
        JR NZ,_differ
        INC DE
        INC HL
        DEC C
        DEC B
        JR _char
_leftend:
        CP B                    ; both ended: equal, A = 0; else less (CY)
        JR Z,_result
_differ:
        SBC A,A                 ; -1 less, 1 greater
        OR 1
_result:
        CALL B_RELA
        JP B_RETINT
; Use up the string whose descriptor is at HL, its bytes copied to DE on.
_append:
        PUSH DE
        CALL B_FREDESC
        EX DE,HL
        POP DE
; Copy C bytes from HL to DE (none when C is 0); BC, DE are kept.
B_COPYC:
        LD B,0
        LD A,C
        OR A
        RET Z
        PUSH DE
        PUSH BC
        LDIR
        POP BC
        POP DE
        RET

; Print the string in B_FAC.
B_PRTSTR:
        CALL B_FRESTR
        INC C
_next:
        DEC C
        RET Z
        LD A,(DE)
        CALL B_OUTCH
        INC DE
        JR _next

; ---------------------------------------------------------- functions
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
