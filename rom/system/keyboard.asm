; 03E3h: keyboard driver. One scan of rows 0-6 against the images of the
; previous scan at 4036h-403Ch; a key counts only on the scan where it goes
; down. A = its code (0 if none), then a debounce pause. BREAK (01h) passes
; through RST 28h so that a hook at 400Ch can change or swallow it.

SKBDRV:
        PUSH HL
        PUSH DE
        PUSH BC
        LD DE,KBMATRIX+1
        LD HL,KBROWS
        LD B,0                  ; 8 x row
_row:
        LD A,(DE)               ; read each row once: a key pressed between
        LD C,A                  ; two reads would be remembered unreported
        LD A,(HL)
        CPL
        AND C                   ; keys that went down since the last scan
        LD (HL),C
        JR NZ,_bit
        INC HL
        LD A,B
        ADD A,8
        LD B,A
        SLA E
        JP P,_row               ; rows 3801h..3840h
        XOR A
        JR _done
_bit:
        RRA
        JR C,_found
        INC B
        JR _bit
_found:
        LD A,(SKBSHIFT)
        AND 1
        LD C,A                  ; C = SHIFT
        LD A,B
        CP 48
        JR NC,_row6
        CP 32
        JR NC,_digits
        ADD A,40h               ; @ A..Z: SHIFT makes no difference
        JR _got
_digits:
        ADD A,10h               ; 0..9 : ; then , - . / at 2Ch-2Fh
        CP 3Ch
        JR C,_shift
        SUB 10h
_shift:
        DEC C
        JR NZ,_got
        XOR 10h                 ; SHIFT flips bit 4
        JR _got
_row6:
        SUB 48
        ADD A,A
        OR C
        LD L,A
        LD H,0
        LD DE,SROW6TAB
        ADD HL,DE
        LD A,(HL)
_got:
        CP 01h
        JR NZ,_pause
        RST 28h
_pause:
        PUSH AF
        LD BC,SDEBOUNCE
        CALL SDELAY
        POP AF
_done:
        POP BC
        POP DE
        POP HL
        RET

; CLOAD?'s verdict, in the room before the video driver.
B_MSGBAD:
        DB "BAD",0Dh,0
