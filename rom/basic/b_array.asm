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
        LD D,0
_sub:
        PUSH DE                 ; D = subscripts so far
        CALL B_CHRGET
        CALL B_EVALINT
        BIT 7,D
        JP NZ,B_FCERR
        POP BC
        PUSH DE
        INC B
        LD D,B
        CALL B_CHRGOT
        CP ','
        JR Z,_sub
        CALL B_SYNCHK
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
        CALL B_CPHLDE
        POP DE
        JR NC,_make
        LD A,(HL)
        CP E
        JR NZ,_next
        INC HL
        LD A,(HL)
        CP C
        INC HL
        LD A,(HL)
        DEC HL
        DEC HL
        JR NZ,_next
        CP B
        JR Z,_found
_next:
        PUSH DE
        INC HL
        INC HL
        INC HL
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
        JP _element
_make:                          ; HL = B_STREND: the new array goes there
        PUSH HL
        LD A,D
        ADD A,A
        ADD A,6                 ; the bytes in front of the elements
        ADD A,L
        LD L,A
        JR NC,_hdr
        INC H
_hdr:
        CALL B_CHKMEM
        POP HL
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
        LD L,D
        LD H,0
        ADD HL,HL
        LD DE,(B_ARYPTR)
        ADD HL,DE               ; the last size's high byte
        EX DE,HL
        LD HL,1
        LD (B_ARYIDX),HL        ; the elements so far
        LD HL,0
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
        PUSH HL
        PUSH DE
        LD HL,(B_ARYIDX)
        LD D,B
        LD E,C
        CALL B_UMUL
        JP C,B_OMERR
        LD (B_ARYIDX),HL
        POP HL
        POP DE
        LD BC,(B_ARYPTR)
        LD A,E
        CP C
        JR NZ,_size
        LD A,D
        CP B
        JR NZ,_size
        LD HL,(B_ARYIDX)        ; the elements' bytes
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
        POP BC                  ; clear the elements
        EX DE,HL
_clear:
        LD A,B
        OR C
        JR Z,_made
        DEC DE
        XOR A
        LD (DE),A
        DEC BC
        JR _clear
_made:
        LD HL,(B_ARYPTR)
        LD C,(HL)               ; the subscripts given
        LD A,(B_DIMFLG)
        OR A
        JR NZ,_drop             ; DIM: nothing more to find
        LD D,C
        LD BC,-5
        ADD HL,BC               ; the new array
; HL = the array, D = the subscripts given (on the stack, the last on top).
_element:
        LD BC,5
        ADD HL,BC
        LD A,(HL)
        LD C,A
        SUB D
        JR NZ,_bserr            ; another number of subscripts
        ADD HL,BC
        ADD HL,BC               ; the last size's high byte
        LD (B_ARYIDX),A         ; the index so far: 0
        LD (B_ARYIDX+1),A
        LD B,D
_index:
        LD D,(HL)
        DEC HL
        LD E,(HL)
        DEC HL
        LD (B_ARYPTR),HL
        POP HL                  ; this dimension's subscript
        CALL B_CPHLDE
        JR NC,_bserr
        PUSH HL
        LD HL,(B_ARYIDX)
        CALL B_UMUL
        POP DE
        ADD HL,DE
        LD (B_ARYIDX),HL
        LD HL,(B_ARYPTR)
        DJNZ _index
        LD C,(HL)               ; the dimensions: the elements follow the sizes
        INC HL
        ADD HL,BC
        ADD HL,BC
        PUSH HL
        LD A,(B_VALTYP)
        LD E,A
        LD D,B
        LD HL,(B_ARYIDX)
        CALL B_UMUL
        POP DE
        ADD HL,DE
        EX DE,HL                ; the element
        LD C,0
_drop:                          ; the subscripts still on the stack go
        INC C
        JR _dropnext
_droploop:
        POP HL
_dropnext:
        DEC C
        JR NZ,_droploop
        POP HL                  ; the name, the type
        POP HL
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
        CALL B_CHRGOT
        CP ','
        RET NZ
        CALL B_CHRGET
        JR B_DIM

; A zero of every type, and the empty string, for names not yet used.
B_ZERO:
        DB 0,0,0,0,0,0,0,0
