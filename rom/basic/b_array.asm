; Arrays, stored after the simple variables (B_ARYTAB up to B_STREND) as
; Level II stores them: type, second and first character of the name, the
; bytes that follow up to the next array (2 bytes), the number of
; dimensions, each dimension's size (2 bytes, the first dimension first),
; then the elements with the first subscript varying fastest. An array
; used before any DIM gets 11 elements (0-10) in each dimension.

; Jumped to from B_GETVAR with the name in B (first) and C, the type in E
; and HL on the "(": DE = the element's address, B_VALTYP = its type, HL
; after the ")". Under DIM (B_DIMFLG set) the array is made instead.
B_ARRAY:
        LD A,(B_DIMFLG)
        LD D,A
        XOR A
        LD (B_DIMFLG),A         ; subscripts are ordinary expressions
        PUSH DE                 ; D = DIM, E = type
        PUSH BC                 ; the name
        LD D,A
_sub:
        PUSH DE                 ; D = subscripts so far
        CALL B_CHRGET
        CALL B_EVALINT          ; (A = the character after it)
        BIT 7,D
        JP NZ,B_FCERR
        POP BC
        PUSH DE
        INC B
        LD D,B
        CP ','
        JR Z,_sub
        RST 08h
        DB ')'
        LD (B_ARYTXT),HL
        LD L,D                  ; the name and type under the subscripts
        LD H,0
        ADD HL,HL
        ADD HL,SP
        LD C,(HL)
        INC HL
        LD B,(HL)
        INC HL
        LD E,(HL)
        INC HL
        LD A,(HL)
        LD (B_DIMFLG),A
        LD A,E
        LD (B_VALTYP),A
        LD HL,(B_ARYTAB)
_find:
        PUSH DE
        LD DE,(B_STREND)
        RST 18h
        POP DE
        JR NC,_make
        LD A,(HL)               ; Z while type and name match
        CP E
        INC HL
        LD A,(HL)
        JR NZ,$+3
        CP C
        INC HL
        LD A,(HL)
        JR NZ,$+3
        CP B
        INC HL                  ; on the length
        JR Z,_found
        PUSH DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        ADD HL,DE
        POP DE
        JR _find
_found:
        LD A,(B_DIMFLG)
        OR A
        LD E,10
        JP NZ,B_ERROR           ; ?DD
        INC HL
        INC HL                  ; its dimension count
        JP _element
_make:                          ; HL = B_STREND: the new array goes there
        LD (HL),E
        INC HL
        LD (HL),C
        INC HL
        LD (HL),B
        INC HL
        INC HL
        INC HL
        LD (HL),D
        LD (B_ARYPTR),HL
        LD C,D
        LD B,0
        ADD HL,BC
        ADD HL,BC               ; the last size's high byte
        CALL B_CHKMEM           ; (the elements are checked when counted)
        EX DE,HL
        LD HL,1
        PUSH HL                 ; the elements so far
        INC HL
        ADD HL,SP               ; the last subscript
_size:
        LD C,(HL)
        INC HL
        LD B,(HL)
        INC HL
        LD A,(B_DIMFLG)
        OR A
        JR NZ,_given
        LD BC,10
_given:
        INC BC
        EX DE,HL
        LD (HL),B
        DEC HL
        LD (HL),C
        DEC HL
        EX (SP),HL              ; the elements so far
        PUSH DE
        LD D,B
        LD E,C
        CALL B_UMUL
        JP C,B_OMERR
        POP DE
        EX (SP),HL
        EX DE,HL
        LD A,(B_ARYPTR)         ; down to the dimension count (a line has
        CP E                    ; room for under 128 sizes: the low byte
        JR NZ,_size             ; tells)
        LD B,D
        LD C,E
        POP HL                  ; the elements, times their size
        LD A,(B_VALTYP)
        LD E,A
        LD D,0
        CALL B_UMUL
        JP C,B_OMERR
        PUSH HL
        LD A,(BC)               ; + the sizes and their count
        ADD A,A
        INC A
        LD E,A
        LD D,0
        ADD HL,DE
        EX DE,HL                ; DE = the bytes after the length field
        LD H,B
        LD L,C
        DEC HL
        LD (HL),D
        DEC HL
        LD (HL),E
        INC HL
        INC HL
        ADD HL,DE               ; the new end
        JP C,B_OMERR
        CALL B_CHKMEM
        LD (B_STREND),HL
        POP BC                  ; clear the elements (at least 2 bytes)
        EX DE,HL
_clear:
        DEC DE
        XOR A
        LD (DE),A
        DEC BC
        LD A,B
        OR C
        JR NZ,_clear
        LD HL,(B_ARYPTR)
        LD C,(HL)               ; the subscripts given
        LD A,(B_DIMFLG)
        OR A
        JR NZ,_drop             ; DIM: nothing more to find
        LD D,C
; HL = the array's dimension count, D = the subscripts given (on the
; stack, the last on top).
_element:
        LD A,(HL)
        LD C,A
        SUB D
        JR NZ,_bserr            ; another number of subscripts
        LD B,A
        ADD HL,BC
        ADD HL,BC               ; the last size's high byte
        LD (B_ARYPTR),HL
        LD (B_ARYIDX),HL        ; (the elements follow it)
        LD B,D
        LD H,A
        LD L,A                  ; the index so far
_index:
        PUSH HL
        LD HL,(B_ARYPTR)
        LD D,(HL)
        DEC HL
        LD E,(HL)
        DEC HL
        LD (B_ARYPTR),HL
        POP HL
        EX (SP),HL              ; this dimension's subscript; the index kept
        CALL B_CPHLDE
        JR NC,_bserr
        EX (SP),HL
        CALL B_UMUL
        POP DE
        ADD HL,DE
        DJNZ _index
        LD A,(B_VALTYP)
        LD E,A
        LD D,B
        CALL B_UMUL
        LD DE,(B_ARYIDX)
        ADD HL,DE
        INC HL
        EX DE,HL                ; the element
        LD C,B
_drop:                          ; C subscripts still on the stack go, and
        LD H,B                  ; the name and the type under them
        LD L,C
        INC L
        INC L
        ADD HL,HL
        ADD HL,SP
        LD SP,HL
        XOR A
        LD (B_DIMFLG),A
        LD HL,(B_ARYTXT)
        JP B_CHRGOT
_bserr:
        LD E,9
        JP B_ERROR

; DIM name(sizes)[, ...]
B_DIM:
        LD A,1
        LD (B_DIMFLG),A
        CALL B_GETVAR
        XOR A                   ; (a plain name leaves the flag set)
        LD (B_DIMFLG),A
        CALL B_CHRGOT
        CP ','
        RET NZ
        RST 10h
        JR B_DIM

; A zero of every type, and the empty string, for names not yet used.
B_ZERO:
        DB 0,0,0,0,0,0,0,0
