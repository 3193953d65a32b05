; EDIT: the line editor.
;
; EDIT lists the line into B_BUF (the lister, B_LISTLINE, prints through a
; stand-in video driver that stores the characters), lets the sub-commands
; change that text, and stores it through B_LINESTORE exactly as if it had
; been typed. Sub-commands, each optionally after a count n:
;   n SPACE  show the next n characters      n <-  back n characters
;   nD   delete n characters, shown between "!"s
;   I    insert until SHIFT up (1Bh) or ENTER (which ends the edit)
;   X    show the rest, then insert          H  delete the rest, then insert
;   nC   replace the next n characters by those typed
;   nSc  move to the n-th next c             nKc  delete up to the n-th next c
;   L    show the rest, then start again at the beginning on a new line
;   A    forget the changes and start again  E  store without showing the rest
;   Q or BREAK  leave the line as it was     ENTER  show the rest and store
; The screen shows what the cursor has passed, as on the original machine.

B_EDSTART   EQU B_INPTR     ; EDIT: the line's first character in B_BUF
B_EDCAP     EQU B_INVARS    ; EDIT: where the lister's next character goes
; Room in B_BUF for the listed line with its CR (which becomes the 00h):
; 253 characters. Storing tokenizes in place, and an apostrophe grows by two
; bytes there, so two bytes of the buffer stay free before the program.
B_EDMAX     EQU 254

; EDIT n / EDIT .
B_EDIT:
        LD DE,(B_EDLINE)
        CP '.'
        CALL NZ,B_LINGET
; Edit line DE. Jumped to (or called: it never returns) from any stack depth,
; e.g. by the error handler after a syntax error in a program line, once the
; message is out and the cursor is at the start of a screen line. Ends in
; the command loop (B_MAIN) with the line stored, or left as it was by Q;
; ?UL if there is no line DE, ?LS if its listing is longer than 253
; characters. B_CURLIN becomes FFFFh: what follows is direct mode.
B_EDITLINE:
        LD HL,0FFFFh
        LD (B_CURLIN),HL
_load:
        CALL B_FNDLIN
        JP NC,B_ULERR
        LD (B_EDLINE),DE
        LD HL,B_BUF
        LD (B_EDCAP),HL
        LD HL,(VDDRV)
        PUSH HL
        LD HL,_cap
        LD (VDDRV),HL
        LD H,B
        LD L,C
        CALL B_LISTLINE
        POP HL
        LD (VDDRV),HL
        LD HL,(B_EDCAP)
        DEC HL
        LD A,(HL)
        SUB 0Dh                 ; the CR that ends the listing made it in
        LD E,15
        JP NZ,B_ERROR           ; ?LS
        LD (HL),A
        LD A,0Eh                ; cursor on
        CALL B_OUTCH
        CALL _prefix
; The command loop: a count, then a sub-command key. HL = the cursor.
_cmd:
        LD B,0
_count:
        CALL 0049h
        LD C,A
        SUB '0'
        CP 10
        JR NC,_key
        LD E,A
        LD A,B
        ADD A,A
        ADD A,A
        ADD A,B
        ADD A,A
        ADD A,E
        LD B,A
        JR _count
_key:
        INC B                   ; no count (or 0) counts as 1
        DEC B
        JR NZ,_counted
        INC B
_counted:
        LD DE,_cmd
        PUSH DE                 ; sub-commands return to the command loop
        PUSH HL
        LD HL,_keys
_find:
        LD A,(HL)
        INC HL
        OR A
        JR Z,_none              ; other keys do nothing
        CP C
        LD E,(HL)
        INC HL
        JR NZ,_find
        LD D,0
        LD HL,_base
        ADD HL,DE
        EX (SP),HL
        RET
_none:
        POP HL
        RET

; Each key with its sub-command's distance from _base.
_keys:
        DB ' ',_space-_base
        DB 08h,_left-_base
        DB 'D',_del-_base
        DB 'I',_ins-_base
        DB 'X',_x-_base
        DB 'H',_h-_base
        DB 'C',_change-_base
        DB 'S',_search-_base
        DB 'K',_search-_base
        DB 'L',_l-_base
        DB 'A',_a-_base
        DB 'E',_store-_base
        DB 'Q',_quit-_base
        DB 01h,_quit-_base      ; BREAK
        DB 0Dh,_enter-_base
        DB 0

; The stand-in video driver while the line is listed: C = the character.
_cap:
        LD HL,(B_EDCAP)
        LD DE,B_BUF+B_EDMAX
        RST 18h
        RET NC                  ; full: the missing CR tells
        LD (HL),C
        INC HL
        LD (B_EDCAP),HL
        RET

_base:
_l:
        CALL _rest
        CALL B_CRLF
; Show the line number and its blank; HL = the line's first character.
_prefix:
        LD HL,B_BUF
_digit:
        LD A,(HL)
        CALL B_OUTCH
        INC HL
        CP ' '
        JR NZ,_digit
        LD (B_EDSTART),HL
        RET

; Show the character at the cursor and pass it; Z at the end of the line.
_right:
        LD A,(HL)
        OR A
        RET Z
        CALL B_OUTCH
        INC HL
        RET

_space:
        CALL _right
        DJNZ _space
        RET

; Back one character, erasing it on the screen; Z at the line's start.
_back:
        LD DE,(B_EDSTART)
        RST 18h
        RET Z
        DEC HL
        LD A,08h
        JP B_OUTCH

_left:
        CALL _back
        DJNZ _left
        RET

; Show the character at the cursor and take it out of the line. Z after.
_cut:
        LD A,(HL)
        OR A
        RET Z
        CALL B_OUTCH
_remove:
        PUSH HL
_close:
        INC HL
        LD A,(HL)
        DEC HL
        LD (HL),A
        INC HL
        OR A
        JR NZ,_close
        POP HL
        RET

_del:
        CALL _bang
_del1:
        CALL _cut
        DJNZ _del1
_bang:
        LD A,'!'
        JP B_OUTCH

; S moves to, K deletes up to, the n-th next occurrence of the key typed
; after it (to the end of the line if there are fewer).
_search:
        CALL 0049h
        LD D,C                  ; 'S' or 'K'
        LD C,A
        CALL _bangk
_step:
        LD A,D
        CP 'K'
        CALL Z,_cut             ; Z after it: no move
        CALL NZ,_right
        LD A,(HL)
        OR A
        JR Z,_bangk
        CP C
        JR NZ,_step
        DJNZ _step
_bangk:
        LD A,D
        CP 'K'
        RET NZ
        JR _bang

_change:
        LD A,(HL)
        OR A
        RET Z
        CALL 0049h
        CP ' '
        JR C,_change            ; a control key changes nothing
        LD (HL),A
        CALL _right
        DJNZ _change
        RET

_h:
        LD (HL),0
        JR _ins
_x:
        CALL _rest
; Insert what is typed before the cursor: SHIFT up goes back to the
; sub-commands, ENTER ends the edit, BREAK leaves the line as it was, left
; arrow erases the character before.
_ins:
        CALL 0049h
        CP 1Bh
        RET Z
        CP 0Dh
        JR Z,_enter
        DEC A
        JR Z,_quit
        INC A
        CP 08h
        JR NZ,_insch
        CALL _back
        CALL NZ,_remove
        JR _ins
_insch:
        CP ' '
        JR C,_ins
        LD E,A
        PUSH HL
        XOR A
        LD B,A
        LD C,A
        CPIR                    ; HL = where the 00h goes after the insertion
        LD BC,-(B_BUF+B_EDMAX)
        ADD HL,BC
        POP HL
        JR C,_ins               ; full
        PUSH HL
_shift:                         ; each character one place on, E first
        LD A,(HL)
        LD (HL),E
        LD E,A
        INC HL
        OR A
        JR NZ,_shift
        LD (HL),A
        POP HL
        CALL _right
        JR _ins

; Show the rest of the line.
_rest:
        CALL _right
        JR NZ,_rest
        RET

_a:
        POP AF                  ; not back to the command loop: starts anew
        CALL B_CRLF
        LD DE,(B_EDLINE)
        JP _load

_enter:
        CALL _rest
_store:
        CALL B_CRLF
        LD HL,(B_EDSTART)
        LD DE,(B_EDLINE)
        CALL B_CHRGOT
        JP B_LINESTORE

_quit:
        CALL B_CRLF             ; the next line input turns the cursor off
        JP B_MAIN
        IF $-_base > 255
        .ERROR the sub-commands must stay within 255 bytes of _base
        ENDIF
