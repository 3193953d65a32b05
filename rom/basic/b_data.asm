; READ, DATA, RESTORE; the items of INPUT replies and DATA lists.

; The item at HL for a variable of type B_TMPF -> B_FAC; CY when a number
; is wanted and the item is not one. HL on what ends the item.
B_READITEM:
        LD A,(B_TMPF)
        CP 3
        JP NZ,B_INNUM
        CALL B_STRITEM
        OR A
        RET

; READ v[,v...]
B_READ:
        CALL B_GETVAR
        LD A,(B_VALTYP)
        LD (B_TMPF),A
        PUSH HL
        PUSH AF
        PUSH DE                 ; the variable
        LD HL,(B_DATPTR)        ; the next DATA item; ?OD when none is left
        LD A,(HL)
        CP ','
        JR Z,_item              ; the next item of the same list
_stmt:                          ; HL on the ':' or 00h before a statement
        LD A,(HL)
        OR A
        JR NZ,_first
        INC HL                  ; a line ends: the next one's link and number
        LD A,(HL)
        INC HL
        OR (HL)
        LD E,4
        JP Z,B_ERROR            ; ?OD
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD (B_DATLIN),DE
_first:
        RST 10h
        CP TK_DATA
        JR Z,_item
        LD DE,_stmt
        PUSH DE
        CP TK_REM
        JP Z,B_REM
        JP B_DATA               ; to the statement's end, past quoted text
_item:
        INC HL
        CALL B_READITEM
        JR C,_bad
        CALL B_CHRGOT
        JR Z,_ok
        CP ','
        JR NZ,_bad
_ok:
        LD (B_DATPTR),HL
        POP DE
        POP AF
        CALL B_ASSIGN
        POP HL
        CALL B_CHRGOT
        CP ','
        RET NZ
        RST 10h
        JR B_READ
_bad:                           ; ?SN, named by the DATA line
        LD HL,(B_DATLIN)
        LD (B_CURLIN),HL
        JP B_SNERR

; RESTORE: READ starts again at the first DATA item.
B_RESTORE:
        EX DE,HL
        LD HL,(B_TXTTAB)
        DEC HL
        LD (B_DATPTR),HL
        EX DE,HL
        RET
