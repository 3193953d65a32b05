; 0458h: video driver. Entered from the dispatcher with IX = video DCB,
; A = C = the character. Keeps the cursor address at DCB+3/+4 and the cursor
; state at DCB+5 (the cursor glyph while it is shown, 0 otherwise).
; 20h-5Fh and graphics 80h-BFh are stored, 60h-7Fh folded to upper case,
; C0h-FFh expand to (code - C0h) blanks, 00h-1Fh are the control codes.

SVIDEO:
        RET C                   ; nothing to read from the screen
SVIDEOCHAR:                     ; same entry, for the system core's own use
        PUSH HL
        PUSH DE
        PUSH BC
        LD C,A
        LD L,(IX+3)
        LD H,(IX+4)
        LD A,(IX+5)             ; take the cursor off the screen
        OR A
        JR Z,_hidden
        LD A,(VDUNDER)
        LD (HL),A
_hidden:
        LD A,C
        CALL _char
        LD (IX+3),L
        LD (IX+4),H
        LD A,(VDCURON)
        OR A
        JR Z,_nocursor
        LD A,(HL)
        LD (VDUNDER),A
        LD A,SCURSOR
        LD (HL),A
_nocursor:
        LD (IX+5),A
        LD A,C
        POP BC
        POP DE
        POP HL
        RET

_char:
        CP 20h
        JR C,_control
        CP 0C0h
        JR NC,_blanks
        CP 60h
        JR C,_store
        CP 80h
        JR NC,_store
        SUB 20h                 ; no lower case on a stock machine
_store:
        LD (HL),A
; Step the cursor right, two cells in 32-column mode; scroll off the bottom.
_advance:
        INC HL
        LD A,(PORTFF)
        AND SPORTWIDE
        JR Z,_bottom
        INC HL
_bottom:
        LD A,H
        CP VIDEOEND/256
        RET C
        LD HL,VIDEO+64          ; scroll up one line
        LD DE,VIDEO
        LD BC,VIDEOEND-VIDEO-64
        LDIR
        LD H,D
        LD L,E
        LD B,64
_clearline:
        LD (HL),' '
        INC HL
        DJNZ _clearline
        LD H,D
        LD L,E
        RET
_blanks:
        SUB 0C0h
        RET Z
        LD B,A
_blank:
        PUSH BC
        LD A,' '
        CALL _store
        POP BC
        DJNZ _blank
        RET

_control:
        SUB 08h                 ; 00h-07h do nothing
        RET C
        ADD A,A
        LD E,A
        LD D,0
        PUSH HL
        LD HL,_table
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        POP HL
        PUSH DE
        RET

_table:
        DW _backspace           ; 08h backspace and erase
        DW _none                ; 09h
        DW _newline             ; 0Ah new line
        DW _none                ; 0Bh
        DW _none                ; 0Ch
        DW _newline             ; 0Dh new line
        DW _cursoron            ; 0Eh cursor on
        DW _cursoroff           ; 0Fh cursor off
        DW _none                ; 10h
        DW _none                ; 11h
        DW _none                ; 12h
        DW _none                ; 13h
        DW _none                ; 14h
        DW _none                ; 15h
        DW _none                ; 16h
        DW _wide                ; 17h 32 characters per line
        DW _left                ; 18h cursor left
        DW _advance             ; 19h cursor right
        DW _down                ; 1Ah cursor down
        DW _up                  ; 1Bh cursor up
        DW _home                ; 1Ch home
        DW _linestart           ; 1Dh start of line
        DW _eraseline           ; 1Eh erase to end of line
        DW _erasescreen         ; 1Fh erase to end of screen

_backspace:
        CALL _left
        LD (HL),' '
_none:
        RET
_left:
        LD A,H
        CP VIDEO/256
        JR NZ,_back
        LD A,L
        OR A
        RET Z                   ; already at the top left
_back:
        DEC HL
        RET
_newline:
        CALL _linestart
_down:
        LD DE,64
        ADD HL,DE
        JP _bottom
_up:
        LD DE,-64
        ADD HL,DE
        LD A,H
        CP VIDEO/256
        RET NC
        LD DE,64                ; already on the top line
        ADD HL,DE
        RET
_home:
        LD HL,VIDEO
        RET
_linestart:
        LD A,L
        AND 0C0h
        LD L,A
        RET
_cursoron:
        LD A,1
        JR _setcursor
_cursoroff:
        XOR A
_setcursor:
        LD (VDCURON),A
        RET
_wide:
        LD A,(PORTFF)
        OR SPORTWIDE
        JP SPORTOUT
_eraseline:
        PUSH HL
        LD A,L
        OR 3Fh
        LD E,A                  ; last cell of this line
_erase:
        LD (HL),' '
        LD A,L
        CP E
        INC HL
        JR NZ,_erase
        POP HL
        RET
_erasescreen:
        PUSH HL
_erasetoend:
        LD (HL),' '
        INC HL
        LD A,H
        CP VIDEOEND/256
        JR C,_erasetoend
        POP HL
        RET
