; PRINT USING with numeric fields: # digit places, a point, commas every
; three digits, ** fills with asterisks, $$ a floating dollar, + a sign in
; front, - a sign behind, ^^^^ E notation. A number too wide for its field is shown whole
; after a %. Text between the fields is printed as it stands; the format
; starts again when it runs out before the values do.

B_USING:
        RST 10h                 ; past USING
        CALL B_EVAL
        CALL B_CHKSTR
        CALL B_SYNCHK
        DB ';'
        PUSH HL
        CALL B_FRESTR           ; C bytes at DE, B = 0
        EX DE,HL
        LD (U_FSTART),HL
        LD (U_FPTR),HL
        ADD HL,BC
        LD (U_FEND),HL
        POP HL
_value:
        PUSH HL
        CALL _literal
        JR NZ,_field
        LD HL,(U_FSTART)        ; out of format: from its start again
        LD (U_FPTR),HL
        CALL _literal
        JP Z,B_FCERR            ; a format without a field
_field:
        LD A,(HL)
        LD C,1
        CP '!'
        JR Z,_string
        CP '%'
        JR Z,_width
        CALL U_FIELD
        POP HL
        CALL B_EVALNUM
        PUSH HL
        CALL U_NUMBER
        POP HL
        JR _after
_width:                         ; % and the blanks up to the next %
        INC HL
        INC C
        LD A,(HL)
        CP '%'
        JR NZ,_width
_string:                        ; a string field of C places
        INC HL
        LD (U_FPTR),HL
        POP HL
        PUSH BC
        CALL B_EVAL
        CALL B_CHKSTR
        POP BC
        PUSH HL
        PUSH BC
        CALL B_FRESTR           ; C bytes at DE, shown in B places
        POP HL
        LD B,L
_place:
        LD A,C
        OR A
        LD A,' '
        JR Z,_pad
        LD A,(DE)
        INC DE
        DEC C
_pad:
        CALL B_OUTCH
        DJNZ _place
        POP HL
_after:
        CALL B_CHRGOT
        JR Z,_end
        CP ';'
        JR Z,_sep
        CP ','
        JP NZ,B_SNERR
_sep:
        RST 10h
        JR NZ,_value
_lastlit:                       ; a separator at the end: no new line
        PUSH HL
        CALL _literal
        POP HL
        RET
_end:
        CALL _lastlit
        JP B_CRLF
; Print the format's text up to its next field: NZ there (HL and U_FPTR on
; it), Z at its end.
_literal:
        LD HL,(U_FPTR)
_char:
        LD DE,(U_FEND)
        RST 18h                 ; compare HL with DE
        RET Z
        CALL U_ISFIELD
        JR Z,_found
        LD A,(HL)
        CALL B_OUTCH
        INC HL
        JR _char
_found:
        LD (U_FPTR),HL
        OR 1
        RET

; Read the field at HL (where _literal stopped) into U_FLAGS, U_WIDTH,
; U_AFTER, U_BEFORE; U_FPTR ends after it.
U_FIELD:
        LD BC,0                 ; B = # before the point, C = flags
        LD DE,0FF00h            ; D = digits after the point (none), E = width
        LD A,(HL)
        CP '+'
        JR NZ,_fill
        SET 2,C
        CALL _take
_fill:
        CP '*'
        JR NZ,_dollar
        SET 0,C
        CALL _take2
        CP '$'
        JR NZ,_digits
        DEC HL                  ; **$: back one, so that the $ path below
        DEC E                   ; takes "*$" as its "$$"
_dollar:
        CP '$'
        JR NZ,_digits
        SET 1,C
        CALL _take2
_digits:
        CP ','
        JR NZ,_hash
        SET 4,C
        JR _more
_hash:
        CP '#'
        JR NZ,_pt
        INC B
_more:
        CALL _take
        JR _digits
_pt:
        CP '.'
        JR NZ,_expo
        LD D,0
_after:
        CALL _take
        CP '#'
        JR NZ,_expo
        INC D
        JR _after
_expo:
        PUSH HL                 ; four up-arrows: E notation, not counted
        PUSH BC                 ; (fewer are text after the field)
        LD B,4
_up:
        CALL U_PEEK
        CP 5Bh
        JR NZ,_noexp
        INC HL
        DJNZ _up
        POP BC
        POP AF                  ; (the saved HL)
        SET 5,C
        JR _next
_noexp:
        POP BC
        POP HL
_next:
        CALL U_PEEK
_minus:
        CP '-'
        JR NZ,_done
        SET 3,C
        CALL _take
        BIT 5,C                 ; after an exponent it is printed after
        JR Z,_done              ; it, not in the mantissa's width
        DEC E
_done:
        LD (U_FPTR),HL
        LD A,C
        LD (U_FLAGS),A
        LD (U_WIDTH),DE         ; and U_AFTER after it
        LD A,B
        LD (U_BEFORE),A
        RET
_take2:                         ; two more characters of the field
        CALL _take
_take:                          ; one more character of the field
        INC E
        INC HL
; A = the format's character at HL, 0 at its end (nothing past it is read).
U_PEEK:
        PUSH DE
        LD DE,(U_FEND)
        RST 18h
        POP DE
        LD A,0
        RET Z
        LD A,(HL)
        RET

