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
; HL = B_STRFREE less BC; CY if that passes below string space.
_room:
        LD HL,(B_STRFREE)
        OR A
        SBC HL,BC
        RET C
        LD DE,(B_STRSPC)
        DEC DE
        JP B_CPHLDE

; Garbage collection: the live strings (those a variable, an array element
; or a temporary describes) move to the top of string space, highest
; first; each pass looks through every descriptor for the highest string
; not yet moved, so the time grows with the square of their number.
B_GARBAGE:
        PUSH BC
        LD HL,(B_MEMTOP)
        LD (B_GCTOP),HL
        LD (B_GCLIM),HL
_pass:
        LD HL,0
        LD (B_GCBEST),HL
        LD HL,(B_STRSPC)
        LD (B_GCADDR),HL
        LD HL,B_TMPDSC          ; the temporaries
_tmp:
        LD DE,(B_TMPPTR)
        CALL B_CPHLDE
        JR NC,_vars
        CALL _visit
        LD DE,4
        ADD HL,DE
        JR _tmp
_vars:
        LD HL,(B_VARTAB)        ; the simple variables
_var:
        LD DE,(B_ARYTAB)
        CALL B_CPHLDE
        JR NC,_arrays
        LD A,(HL)
        INC HL
        INC HL
        INC HL
        CP 3
        CALL Z,_visit
        ADD A,L                 ; the type is the value's size
        LD L,A
        JR NC,_var
        INC H
        JR _var
_arrays:                        ; the arrays, HL = B_ARYTAB
        LD DE,(B_STREND)
        CALL B_CPHLDE
        JR NC,_move
        LD A,(HL)
        INC HL
        INC HL
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        PUSH HL
        ADD HL,DE
        EX (SP),HL              ; the next array on the stack
        CP 3
        JR NZ,_aryend
        LD A,(HL)               ; dimensions: the elements follow the sizes
        ADD A,A
        INC A
        ADD A,L
        LD L,A
        JR NC,_elem
        INC H
_elem:
        POP DE
        PUSH DE
        CALL B_CPHLDE
        JR NC,_aryend
        CALL _visit
        INC HL
        INC HL
        INC HL
        JR _elem
_aryend:
        POP HL
        JR _arrays
_move:                          ; the string found moves to the top
        LD HL,(B_GCBEST)
        LD A,H
        OR L
        JR Z,_done
        LD C,(HL)
        LD B,0
        LD DE,(B_GCADDR)
        PUSH HL
        EX DE,HL
        DEC HL
        LD (B_GCLIM),HL         ; what is left to look at lies below it
        ADD HL,BC               ; its last byte
        LD DE,(B_GCTOP)
        LDDR
        LD (B_GCTOP),DE
        INC DE
        POP HL
        INC HL
        LD (HL),E
        INC HL
        LD (HL),D
        JP _pass
_done:
        LD HL,(B_GCTOP)
        LD (B_STRFREE),HL
        POP BC
        RET
; The descriptor at HL: the best so far if its string lies in string space,
; at or below B_GCLIM (below the strings already moved) and above the best.
; DE changes.
_visit:
        PUSH AF
        PUSH HL
        LD A,(HL)
        OR A
        JR Z,_no
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD HL,(B_GCADDR)
        EX DE,HL
        CALL B_CPHLDE
        JR C,_no
        EX DE,HL
        LD HL,(B_GCLIM)
        CALL B_CPHLDE
        JR C,_no
        LD (B_GCADDR),DE
        POP HL
        LD (B_GCBEST),HL
        POP AF
        RET
_no:
        POP HL
        POP AF
        RET

; Use up the string in B_FAC (or whose descriptor is at HL): C = its
; length, DE = its bytes, HL = the descriptor, B = 0. A temporary is
; released, and its bytes too when they are the newest in string space;
; the bytes stay readable until string space is next taken.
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
        PUSH DE
        LD DE,(B_TMPPTR)
        DEC DE
        DEC DE
        DEC DE
        DEC DE
        CALL B_CPHLDE
        POP DE
        RET NZ                  ; not the newest temporary
        LD (B_TMPPTR),HL
        PUSH HL
        LD HL,(B_STRFREE)
        INC HL
        CALL B_CPHLDE
        JR NZ,_kept
        ADD HL,BC
        DEC HL
        LD (B_STRFREE),HL
_kept:
        POP HL
        RET

; Copy C bytes from HL to DE (none when C is 0); BC is kept.
B_COPYC:
        LD B,0
        LD A,C
        OR A
        RET Z
        PUSH BC
        LDIR
        POP BC
        RET

; A temporary holding a copy of the C bytes at HL (not in string space).
B_STRCOPY:
        LD A,C
        CALL B_STRALLOC
        PUSH DE
        CALL B_COPYC
        POP DE
        JP B_MKTMP

; The string in B_FAC into the variable whose descriptor is at DE. Text in
; the program is pointed at; anything else is copied into string space
; (a newest temporary is already there: it is taken over in place).
B_LETSTR:
        PUSH DE
        CALL B_FRESTR
        PUSH HL
        LD HL,(B_TXTTAB)
        EX DE,HL
        CALL B_CPHLDE
        JR C,_copy              ; below the program
        LD DE,(B_VARTAB)
        CALL B_CPHLDE
        EX DE,HL
        JR C,_point             ; inside it
_copy:
        POP HL
        PUSH HL
        LD A,C
        CALL B_STRALLOC         ; the source may move: read it again
        POP HL
        PUSH DE
        INC HL
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        CALL B_COPYC
        POP DE
        PUSH DE
_point:
        POP HL
        POP HL
        LD (HL),C
        INC HL
        LD (HL),E
        INC HL
        LD (HL),D
        RET

; String operator: the left string in B_FAC, E = the operator (0 for +,
; or a relation with mask D), C = its precedence, HL = the text after it.
; Leaves the result in B_FAC, HL after the right operand.
B_STROP:
        LD A,E
        OR A
        JR Z,_ok
        CP TK_GT-TK_PLUS
        JP C,B_TMERR
_ok:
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
        CALL B_CONCAT
        POP HL
        RET
_compare:
        LD A,D
        LD (B_RELMASK),A
        PUSH BC
        CALL B_FRESTR           ; the right one
        POP HL
        PUSH DE
        PUSH BC
        CALL B_FREDESC          ; the left one: C bytes at DE
        POP HL
        LD B,L                  ; the right one: B bytes at HL
        POP HL
_char:
        LD A,C
        OR A
        JR Z,_leftend
        LD A,B
        OR A
        JR Z,_greater
        LD A,(DE)
        CP (HL)
        JR NZ,_differ
        INC DE
        INC HL
        DEC C
        DEC B
        JR _char
_leftend:
        LD A,B
        OR A
        JR Z,_result
_less:
        LD A,-1
        JR _result
_differ:
        JR C,_less
_greater:
        LD A,1
_result:
        CALL B_RELA
        CALL B_SETINT
        POP HL
        RET

; Left string (descriptor BC) + the string in B_FAC -> a new temporary.
B_CONCAT:
        LD HL,(B_FAC)
        LD A,(BC)
        ADD A,(HL)
        LD E,15
        JP C,B_ERROR            ; ?LS
        CALL B_STRALLOC
        PUSH AF
        PUSH DE
        PUSH BC
        CALL B_FRESTR           ; the right one
        EX (SP),HL
        PUSH HL
        CALL B_FREDESC          ; the left one
        POP HL
        POP BC
        POP DE
        PUSH DE
        PUSH BC
        CALL _append
        POP HL
        CALL _append
        POP DE
        POP AF
        LD C,A
        JP B_MKTMP
; Copy the string of the descriptor at HL to DE onwards.
_append:
        LD C,(HL)
        INC HL
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        JP B_COPYC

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
        CALL B_SYNCHK
        DB '('
        CALL B_EVAL
        CALL B_CHKSTR
        CALL B_SYNCHK
        DB ')'
        POP DE
        PUSH HL
        LD HL,B_POPHL
        PUSH HL
        PUSH DE
        JP B_FRESTR

; Jumped to by an argument parser with its caller on the stack and HL =
; the text after the arguments: returns to the caller with B_POPHL and the
; text under it, so the caller's RET gives HL back. BC, DE kept.
B_FNTEXT:
        EX (SP),HL
        PUSH HL
        LD HL,B_POPHL
        EX (SP),HL
        PUSH HL
        RET

; LEN(s)
B_FNLEN:
        CALL B_SFNARG
        LD L,C
        LD H,B
        JP B_SETINT

; ASC(s): the code of its first character; ?FC for "".
B_FNASC:
        CALL B_SFNARG
        LD A,C
        OR A
        JP Z,B_FCERR
        LD A,(DE)
        LD L,A
        LD H,B
        JP B_SETINT

; VAL(s): the number its text starts with (0 if none).
B_FNVAL:
        CALL B_SFNARG
        EX DE,HL
        PUSH HL
        ADD HL,BC               ; a 00h after the text while it is read
        LD A,(HL)
        LD (HL),B
        EX (SP),HL
        PUSH AF
        CALL B_INNUMBER
        JR NC,_number
        LD HL,0
        CALL B_SETINT
_number:
        POP AF
        POP HL
        LD (HL),A
        RET

; STR$(n): the number as PRINT shows it, without the blank after it.
B_FNSTRS:
        CALL B_FNARG
        CALL B_NUMTOSTR
        LD HL,B_NUMBUF
        PUSH HL
        XOR A
        LD C,A
_len:
        CP (HL)
        JR Z,_copy
        INC HL
        INC C
        JR _len
_copy:
        POP HL
        JP B_STRCOPY

; STRING$(n, code or string): n times the character.
B_FNSTRING:
        CALL B_SYNCHK
        DB '('
        CALL B_GETBYTE
        PUSH DE
        CALL B_SYNCHK
        DB ','
        CALL B_EVAL
        CALL B_SYNCHK
        DB ')'
        POP BC                  ; C = n
        CALL B_FNTEXT
        PUSH BC
        LD A,(B_VALTYP)
        CP 3
        JR Z,_string
        LD A,2
        CALL B_CONV
        LD DE,(B_FAC)
        INC D
        DEC D
        JP NZ,B_FCERR
        LD A,E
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
        PUSH BC
        INC C
_put:
        DEC C
        JR Z,_made
        LD A,B
        LD (DE),A
        INC DE
        JR _put
_made:
        POP BC
        POP DE
        JP B_MKTMP

; "(" string "," n ["," m] ")" -> DE = the string's descriptor, B = n,
; C = m (255 when not given); for LEFT$, RIGHT$, MID$.
B_SUBARGS:
        CALL B_SYNCHK
        DB '('
        CALL B_EVAL
        CALL B_CHKSTR
        LD DE,(B_FAC)
        PUSH DE
        CALL B_SYNCHK
        DB ','
        CALL B_GETBYTE
        PUSH DE
        CALL B_CHRGOT
        CP ','
        LD E,255
        JR NZ,_close
        CALL B_CHRGET
        CALL B_GETBYTE
_close:
        CALL B_SYNCHK
        DB ')'
        LD C,E
        POP DE
        LD B,E
        POP DE
        JP B_FNTEXT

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
        PUSH BC
        LD A,C
        CALL B_STRALLOC
        POP BC
        PUSH DE
        PUSH BC
        CALL B_FREDESC          ; read after the allocation: it may have moved
        POP BC
        EX DE,HL
        LD E,B
        LD D,0
        ADD HL,DE
        POP DE
        PUSH DE
        CALL B_COPYC
        POP DE
        JP B_MKTMP

; INKEY$: the key pressed since the last look, or "".
B_FNINKEY:
        PUSH HL
        CALL 002Bh
        POP HL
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
