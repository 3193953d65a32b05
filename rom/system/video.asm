; 0458h: video driver. Entered from the dispatcher with A = C = the
; character. Keeps the cursor address in the video DCB at 4020h/4021h and the
; cursor state at 4022h (the cursor glyph while it is shown, 0 otherwise),
; whichever DCB it is entered with: a program may point the printer DCB at
; this driver (POKE 16422,88:POKE 16423,4) and LPRINT goes to the screen.
; 20h-5Fh and graphics 80h-BFh are stored, 60h-7Fh folded to upper case,
; C0h-FFh expand to (code - C0h) blanks, 00h-1Fh are the control codes.

SVIDEO:
        RET C                   ; nothing to read from the screen
SVIDEOCHAR:                     ; same entry, for the system core's own use
        PUSH HL
        PUSH DE
        PUSH BC
        LD C,A
        LD HL,(CURPOS)
        LD A,(CURSTAT)          ; take the cursor off the screen
        OR A
        JR Z,_hidden
        LD A,(VDUNDER)
        LD (HL),A
_hidden:
        LD A,C
        CALL _char
        LD (CURPOS),HL
        LD A,(VDCURON)
        OR A
        JR Z,_nocursor
        LD A,(HL)
        LD (VDUNDER),A
        LD A,SCURSOR
        LD (HL),A
_nocursor:
        LD (CURSTAT),A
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
        LD E,A
        LD D,0
        PUSH HL
        LD HL,_table
        ADD HL,DE
        LD E,(HL)
        LD HL,_advance
        ADD HL,DE
        EX (SP),HL              ; the action's address goes on the stack
        RET

; Actions as offsets from _advance (all of them lie within 256 bytes after).
_table:
        DB _backspace-_advance    ; 08h backspace and erase
        DB _none-_advance         ; 09h
        DB _newline-_advance      ; 0Ah new line
        DB _none-_advance         ; 0Bh
        DB _none-_advance         ; 0Ch
        DB _newline-_advance      ; 0Dh new line
        DB _cursoron-_advance     ; 0Eh cursor on
        DB _cursoroff-_advance    ; 0Fh cursor off
        DB _none-_advance         ; 10h
        DB _none-_advance         ; 11h
        DB _none-_advance         ; 12h
        DB _none-_advance         ; 13h
        DB _none-_advance         ; 14h
        DB _none-_advance         ; 15h
        DB _none-_advance         ; 16h
        DB _wide-_advance         ; 17h 32 characters per line
        DB _left-_advance         ; 18h cursor left
        DB _advance-_advance      ; 19h cursor right
        DB _down-_advance         ; 1Ah cursor down
        DB _up-_advance           ; 1Bh cursor up
        DB _home-_advance         ; 1Ch home
        DB _linestart-_advance    ; 1Dh start of line
        DB _eraseline-_advance    ; 1Eh erase to end of line
        DB _erasescreen-_advance  ; 1Fh erase to end of screen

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
_down:
        LD DE,64
        ADD HL,DE
        JR _bottom
_up:
        LD DE,-64
        ADD HL,DE
        LD A,H
        CP VIDEO/256
        RET NC
        JR _down                ; already on the top line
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
        DB 0FEh                 ; (CP n: steps over the XOR A)
_cursoroff:
        XOR A
_setcursor:
        LD (VDCURON),A
        RET
_wide:
        LD A,(PORTFF)
        OR SPORTWIDE
        JP SPORTOUT
; A new line (0Ah, 0Dh) starts empty; a line entered by wrapping past its
; end, or by cursor down, keeps what it shows.
_newline:
        CALL _linestart
        CALL _down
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

        IF $-_advance > 255
        .ERROR a video action lies too far from _advance
        ENDIF

; Power-up: the initial contents of 4000h-4035h (copied by SCOLD), kept
; in the room the video driver leaves.
SINITRAM:
        JP SRST08               ; 4000h RST 08h
        JP SRST10               ; 4003h RST 10h
        JP SRST18               ; 4006h RST 18h
        JP SRST20               ; 4009h RST 20h
        DB 0C9h,0,0             ; 400Ch RST 28h: BREAK hook, RET
        DB 0C9h,0,0             ; 400Fh RST 30h: debug hook, RET
        DB 0FBh,0C9h,0          ; 4012h RST 38h: EI, RET
        DB 01h                  ; 4015h keyboard DCB
        DW SKBDRV
        DB 0,0,0,'KI'
        DB 07h                  ; 401Dh video DCB
        DW SVIDEO
        DW VIDEO                ;   cursor
        DB 0,'DO'               ;   cursor state
        DB 06h                  ; 4025h printer DCB
        DW SPRDRV
        DB 67,1,0,'PR'          ;   lines per page + 1, line count + 1
        JP 06CCh                ; 402Dh DOS exit: back to BASIC
        JP 06CCh                ; 4030h DOS abort: back to BASIC
        RET                     ; 4033h driver hook
        DB 0,0
SINITEND:
