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
        LD B,6
        LD C,0                  ; differences from the wanted name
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
