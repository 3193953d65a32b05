; String space: room for new strings, and the garbage collector that makes
; it. (How strings are kept: see b_str.asm.)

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
