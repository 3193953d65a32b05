; Restart handlers (reached through the RAM vectors at 4000h-400Bh) and the
; device dispatcher behind @GET/@PUT/@CTL.

; RST 08h: the character at (HL) must equal the byte after the RST; if it
; does, skip the inline byte and continue as RST 10h, else ?SN ERROR.
SRST08:
        LD A,(HL)
        EX (SP),HL
        CP (HL)
        INC HL
        EX (SP),HL
        JP NZ,B_SNERR
; RST 10h: next significant character. HL advances past blanks, A = the
; character; CY for a digit, Z for end of line (00h) or ':'. BC and DE are
; kept. BASIC calls both entries directly as its character fetch, so the
; common case (a keyword or letter, ':' and above) leaves first.
SRST10:
        INC HL
; Same without the advance: from the character at HL.
SCHRGOT:
        LD A,(HL)
        CP ':'
        RET NC                  ; ':' gives Z, anything above NZ; both NC
        CP ' '
        JR Z,SRST10
        CP '0'
        CCF                     ; CY only for '0'..'9'
        INC A                   ; Z only for 00h, carry untouched
        DEC A
        RET
; RST 18h: compare HL with DE; Z if equal, CY if HL < DE. Only AF changes.
SRST18:
        LD A,H
        SUB D
        RET NZ
        LD A,L
        SUB E
        RET
; RST 20h: A = type - 3 with flags: integer M NZ C, string Z C, single
; P NZ C, double NC.
SRST20:
        LD A,(VALTYPE)
        CP 8
        JR NC,_double
        SUB 3
        OR A
        SCF
        RET
_double:
        SUB 3
        OR A
        RET

; Device I/O through a DCB (DE): byte 0 holds the permitted operations
; (bit 0 get, bit 1 put, bit 2 control), bytes 1-2 the driver. The driver is
; entered with IX = DCB, A = C = the byte, and the flags telling it what to
; do: CY = get, Z = put, NZ NC = control. BC DE HL IX are preserved.
SGET:
        PUSH BC
        LD BC,0100h             ; get, no byte
        JR SIO
SCTL:
        PUSH BC
        LD B,04h
        JR SIOPUT
SPUT:
        PUSH BC
        LD B,02h
SIOPUT:
        LD C,A
SIO:
        PUSH HL
        PUSH DE
        PUSH IX
        LD A,(DE)
        AND B
        LD A,C                  ; refused: a get yields 0, a put its byte
        JR Z,SIORET
        PUSH DE
        POP IX
        LD HL,SIORET
        PUSH HL
        LD L,(IX+1)
        LD H,(IX+2)
        LD A,B
        CP 2                    ; 1: CY NZ, 2: Z NC, 4: NZ NC
        LD A,C
        JP (HL)
SIORET:
        POP IX
        POP DE
        POP HL
        POP BC
        RET

; RESET button: back to BASIC with the program kept, screen in 64 columns.
SNMI:
        LD SP,SSTACKTOP
        XOR A
        LD (PORTFF),A
        OUT (0FFh),A
        JP 06CCh
