; Strings. A string value is a descriptor: length, then the address of its
; bytes. Variables hold their descriptor; B_FAC holds the address of one.
; String space runs from above B_STRSPC up to B_MEMTOP and fills from the top
; down (B_STRFREE is its highest free byte). Results of string operations
; are temporaries: descriptors on the small stack at B_TMPDSC (4 bytes a
; slot, B_TMPPTR the next free one), released as they are used. The newest
; temporary always holds the newest bytes in string space, so using it up
; gives its bytes back at once, as Level II does.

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
