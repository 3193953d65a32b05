; PRINT USING: where a field starts.

; Z if a field starts at HL: #, .#, $$, **, or + before #, ., $ or *.
U_ISFIELD:
        INC HL
        CALL U_PEEK
        LD C,A                  ; C = the character after it (0 at the end)
        DEC HL
        LD A,(HL)
        CP '+'
        JR NZ,_plain
        LD A,C                  ; + and then any character a field starts with
        CP '.'
        RET Z
_plain:
        CP '#'
        RET Z
        CP '.'
        JR NZ,_pair
        LD A,C
        CP '#'
        RET
_pair:                          ; $$ or ** (after +, one $ or * will do)
        CP '!'                  ; a string's first character
        RET Z
        CP '%'                  ; % blanks %: a string field
        JR NZ,_money
        PUSH HL
_blank:
        INC HL
        CALL U_PEEK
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
