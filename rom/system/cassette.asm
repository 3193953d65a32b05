; 01C9h-03E2h: clear screen, the cassette routines at their published
; addresses, and the SYSTEM command. Cassette bytes travel through port 9Fh
; (the emulator turns that port into a host file); the motor bit of port FFh
; starts and ends a file. The room between the fixed addresses holds
; power-up helpers and some of BASIC's CLOAD code.

; 01C9h: clear the screen, cursor home, 64 characters per line. Only A changes.
SCLS:
        PUSH IX
        LD IX,VDDCB
        LD A,1Ch
        CALL SVIDEOCHAR
        LD A,1Fh
        CALL SVIDEOCHAR
        POP IX
        LD A,(PORTFF)
        AND 0FFh-SPORTWIDE
SPORTOUT:                       ; write port FFh and its shadow
        LD (PORTFF),A
        OUT (0FFh),A
        RET

; Power-up prompt, in the room before 01F8h.
SMEMMSG:
        DB "MEMORY SIZE? ",0
        IF $ > 01F8h
        .ERROR CLS overlaps 01F8h
        ENDIF

        ORG 01F8h
; Cassette motor off. Only A changes.
SCSOFF:
        LD A,(PORTFF)
        AND 0FFh-SPORTMOTOR
        JR SPORTOUT
; BREAK during a tape operation: motor off, back to BASIC once BREAK is let
; go (BASIC's own scan would otherwise take it for a fresh BREAK).
SBREAKTAPE:
        CALL SCSOFF
_held:
        CALL SKBBRK
        JR NZ,_held
        JP 06CCh
        IF $ > 0212h
        .ERROR 01F8h code overlaps 0212h
        ENDIF

        ORG 0212h
; Select deck A (0 = #1, 1 = #2) and start its motor. Only A changes.
SCSON:
        LD (SDECKSEL),A
        LD A,(PORTFF)
        OR SPORTMOTOR
        JR SPORTOUT

; Power-up: the RAM size, in the room before 022Ch.
; HL = the last byte of contiguous RAM above the communication region:
; one byte per 256 is tested, since RAM comes in whole 4 KB blocks.
SMEMTEST:
        LD HL,4300h
_page:
        LD A,(HL)
        LD C,A
        CPL
        LD (HL),A
        CP (HL)
        LD (HL),C
        JR NZ,_end
        INC H
        JR NZ,_page             ; a full 64 KB wraps to 0000h
_end:
        DEC HL
        RET
        IF $ > 022Ch
        .ERROR CSON overlaps 022Ch
        ENDIF

        ORG 022Ch
SCSTAR:
        JP SCSTARX

        ORG 0235h
; One byte from tape -> A.
SCSIN:
        IN A,(9Fh)
        RET

; CSTAR body: blink the right-hand tape asterisk. Registers kept.
SCSTARX:
        PUSH AF
        LD A,(SSTAR2)
        XOR '*' XOR ' '         ; they differ in one bit
        LD (SSTAR2),A
        POP AF
        RET

; BASIC's CLOAD program reader, in the room before 0264h.
; One program from tape, line by line up to the zero link, loaded at
; B_TXTTAB, compared with memory or skipped (B_TAPEMODE 0/1/2).
; HL ends past the zero link (load and compare).
B_TAPEPROG:
        LD HL,(B_TXTTAB)
_line:
        CALL B_TAPEBYTE
        LD C,A
        CALL B_TAPEBYTE
        OR C
        RET Z
        CALL 022Ch              ; blink the tape asterisk (keeps registers)
        CALL B_TAPEBYTE
        CALL B_TAPEBYTE
_text:
        CALL B_TAPEBYTE
        OR A
        JR NZ,_text
        JR _line

        IF $ > 0264h
        .ERROR 0235h code overlaps 0264h
        ENDIF

        ORG 0264h
; The byte in A to tape.
SCSOUT:
        OUT (9Fh),A
        RET

; CSHWR body: leader of zero bytes, then the sync byte. Registers kept.
SCSHWRX:
        PUSH AF
        PUSH BC
        LD B,SLEADER
_zero:
        XOR A
        CALL SCSOUT
        DJNZ _zero
        LD A,SSYNC
        CALL SCSOUT
        POP BC
        POP AF
        RET

; Clear the screen, then print the text at HL (00h-terminated) through
; the video DCB; SPRINT only prints.
SCLSPRINT:
        CALL 01C9h
SPRINT:
        LD A,(HL)
        OR A
        RET Z
        CALL 0033h
        INC HL
        JR SPRINT
        IF $ > 0287h
        .ERROR 0264h code overlaps 0287h
        ENDIF

        ORG 0287h
SCSHWR:
        JP SCSHWRX
        IF $ > 028Dh
        .ERROR CSHWR overlaps 028Dh
        ENDIF

        ORG 028Dh
; NZ while BREAK is held. Only AF changes.
SKBBRK:
        LD A,(SKBROW6)
        AND SKBBREAK
        RET
        IF $ > 0296h
        .ERROR KBBRK overlaps 0296h
        ENDIF

        ORG 0296h
; Search the tape for the sync byte: one byte per call through the CALL at
; 0298h (its operand is 0235h) until A5h arrives. Shows the two asterisks.
; BREAK abandons the search. Only AF changes.
SCSHIN:
        JR _start
        IF $ != 0298h
        .ERROR the byte-read CALL must sit at 0298h
        ENDIF
_next:
        CALL SCSIN
        CP SSYNC
        RET Z
        CALL SKBBRK
        JR Z,_next
        JP SBREAKTAPE
_start:
        PUSH HL
        LD HL,'*'*256+'*'
        LD (SSTAR1),HL
        POP HL
        JR _next
        IF $ > 02B2h
        .ERROR CSHIN overlaps 02B2h
        ENDIF

        ORG 02B2h
        INCLUDE "system/system.asm" ; SYSTEM itself at 02B2h, TAPADR at 0314h
