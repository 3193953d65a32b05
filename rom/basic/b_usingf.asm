; PRINT USING: where a field starts.

; Z if a field starts at HL: #, .#, +#, +., +$$, +**, $$, **.
U_ISFIELD:
        LD A,(HL)
        CP '#'
        RET Z
        INC HL
        LD C,(HL)
        DEC HL
        CP '+'
        JR NZ,_point
        LD A,C
        CP '.'
        RET Z
        CP '#'
        RET Z
        CP '$'
        RET Z
        CP '*'
        RET
_point:
        CP '.'
        JR NZ,_pair
        LD A,C
        CP '#'
        RET
_pair:
        CP '!'                  ; a string's first character
        RET Z
        CP '%'                  ; % blanks %: a string field
        JR NZ,_money
        PUSH HL
_blank:
        INC HL
        LD A,(HL)
        CP ' '
        JR Z,_blank
        POP HL
        CP '%'
        RET
_money:
        CP '$'
        JR Z,_same
        CP '*'
        RET NZ
_same:
        CP C
        RET

