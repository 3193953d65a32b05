; 05D9h (also 0040h): line input with editing. HL = buffer, B = most
; characters. Ends on ENTER or BREAK, whose code is stored after the text.
; Returns HL = buffer, B = characters typed, CY if BREAK ended the line.
; Left arrow erases a character, SHIFT-left the whole line, right arrow tabs
; to the next multiple of 8, down arrow continues on the next screen line,
; CLEAR clears the screen and starts the line again.

SLINEIN:
        PUSH DE
        PUSH HL
        LD C,B                  ; C = room, B = typed
        LD B,0
        LD A,0Eh
        CALL 0033h
_key:
        CALL 0049h
        CP 0Dh
        JR Z,_enter
        CP 01h
        JR Z,_break
        CP 08h
        JR Z,_backspace
        CP 18h
        JR Z,_kill
        CP 09h
        JR Z,_tab
        CP 0Ah
        JR Z,_echo
        CP 1Fh
        JR Z,_clear
        CP 20h
        JR C,_key               ; other control keys do nothing here
        CALL _put
        JR _key

_put:                           ; store and show A if there is room (CY)
        LD E,A
        LD A,B
        CP C
        RET NC
        LD (HL),E
        INC HL
        INC B
        LD A,E
        CALL 0033h
        SCF
        RET

_kill:
        CALL _erase
        JR NZ,_kill
_backspace:                     ; (after _kill: nothing left to erase)
        CALL _erase
        JR _key
_erase:                         ; NZ if a character was erased
        INC B
        DEC B
        RET Z
        DEC HL
        DEC B
        LD A,08h
        CALL 0033h
        OR A
        RET
_tab:
        LD A,' '
        CALL _put
        JR NC,_key              ; full
        LD A,(CURPOS)
        AND 07h
        JR NZ,_tab
        JR _key
_echo:
        CALL 0033h
        JR _key
_clear:
        CALL 01C9h
        POP HL
        PUSH HL
        LD B,0
        JR _key

_break:
        SCF
_enter:
        LD (HL),A
        PUSH AF
        LD A,0Fh
        CALL 0033h
        LD A,0Dh
        CALL 0033h
        POP AF
        POP HL
        POP DE
        RET
