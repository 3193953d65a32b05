; SYSTEM: load machine-language tapes and jump into them.
;   *? NAME    load the tape called NAME (ENTER alone: the next one)
;   *? /       jump to the entry address of the last tape loaded (40DFh)
;   *? /nnnnn  jump to decimal address nnnnn
; BREAK at the prompt or during a load returns to BASIC.

SSYSTEM:
        LD HL,SSYSMSG
        CALL SPRINT
        LD HL,SYSBUF
        LD B,6
        CALL 0040h
        JP C,06CCh
        LD A,(HL)
        CP '/'
        JR Z,_jump
        LD A,B                  ; pad the name to 6 with blanks
        ADD A,L
        LD E,A
        LD D,H
        LD A,6
        SUB B
        JR Z,_padded
        LD B,A
_pad:
        LD A,' '
        LD (DE),A
        INC DE
        DJNZ _pad
_padded:
        CALL SLOADSYS
        JR SSYSTEM
_jump:
        INC HL
        LD A,(HL)
        CP 0Dh
        LD DE,(SYSENTRY)
        CALL NZ,SDECIN
        JR C,SSYSTEM
        EX DE,HL
        JP (HL)

; The number reader SYSTEM and MEMORY SIZE? share, in the room up to TAPADR.
; Decimal number at HL up to the 0Dh that ends the line -> DE. CY on a
; character that is not a digit or a value above 65535 (HL, DE then
; undefined). HL ends on the 0Dh. BC changes.
SDECIN:
        LD DE,0
_digit:
        LD A,(HL)
        CP 0Dh
        RET Z
        SUB '0'
        RET C
        CP 10
        CCF
        RET C
        INC HL
        EX DE,HL                ; HL = the value so far, times ten
        LD B,H
        LD C,L
        ADD HL,HL
        RET C
        ADD HL,HL
        RET C
        ADD HL,BC
        RET C
        ADD HL,HL
        RET C
        LD C,A                  ; plus the digit
        LD B,0
        ADD HL,BC
        RET C
        EX DE,HL
        JR _digit

        IF $ > 0314h
        .ERROR SYSTEM code overlaps TAPADR at 0314h
        ENDIF

        ORG 0314h
; 0314h TAPADR: two bytes from tape, low first -> HL. Only A, HL change.
STAPADR:
        CALL SCSIN
        LD L,A
        CALL SCSIN
        LD H,A
        RET

; Load one SYSTEM tape: sync, 55h, 6-character name, then 3Ch blocks
; (count, address, data, checksum) up to the 78h end record with the entry
; address. A name other than the one at SYSBUF (unless that is blank) sends
; the search on to the next tape. A checksum error shows a C at the top right.
SLOADSYS:
        XOR A
        CALL SCSON
_sync:
        CALL SCSHIN
        CALL SCSIN
        CP SSYSTAPE
        JR NZ,_sync
        LD HL,SYSBUF
        LD BC,0600h             ; B = 6 characters, C = differences from the
                                ; wanted name
_name:
        CALL SCSIN
        CP (HL)
        JR Z,_same
        INC C
_same:
        INC HL
        DJNZ _name
        LD A,(SYSBUF)
        CP ' '
        JR Z,_block
        INC C
        DEC C
        JR NZ,_sync
_block:
        CALL SKBBRK
        JP NZ,SBREAKTAPE
        CALL SCSIN
        CP SSYSBLOCK
        JR Z,_data
        CP SSYSEND
        JR NZ,_block            ; anything else is skipped
        CALL STAPADR
        LD (SYSENTRY),HL
        CALL SCSOFF
        JP SYSEXIT              ; a tape may have placed a JP here
_data:
        CALL SCSIN
        LD B,A                  ; 0 means 256
        CALL STAPADR
        LD A,H
        ADD A,L
        LD C,A                  ; checksum: address bytes and data
_byte:
        CALL SCSIN
        LD (HL),A
        ADD A,C
        LD C,A
        INC HL
        DJNZ _byte
        CALL SCSIN
        CP C
        CALL Z,SCSTAR
        JR Z,_block
        LD A,'C'
        LD (SSTAR1),A
        JR _block

SSYSMSG:
        DB "*? ",0

; Power-up text and BASIC's CLOAD byte handler, in the room before the
; keyboard driver.
SBANNER:
        DB "KELVANE FREE ROM - LEVEL II COMPATIBLE BASIC",0Dh,0

; One byte from tape, handled per B_TAPEMODE; A = the byte. DE changes.
B_TAPEBYTE:
        CALL B_TAPEIN
        LD B,A
        LD A,(B_TAPEMODE)
        OR A
        JR NZ,_notload
        EX DE,HL                ; full unless the byte stays 102 below SP
        LD HL,-102              ; (CLOAD keeps the mode on the stack: 2 more)
        ADD HL,SP
        RST 18h                 ; compare HL with DE
        EX DE,HL
        JR C,_full
        LD (HL),B
        JR _next
_full:
        CALL B_SCRATCH          ; no half-loaded program is left behind
        JP B_OMERR
_notload:
        DEC A
        JR NZ,_done             ; skipping
        LD A,(HL)
        CP B
        JR Z,_next
        LD A,1
        LD (B_TAPEBAD),A
_next:
        INC HL
_done:
        LD A,B
        RET
