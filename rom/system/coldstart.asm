; Power-up: the RAM communication region, MEMORY SIZE?, the banner, then BASIC.
; Its helpers and texts (SINITRAM, SMEMTEST, SPRINT, SDECIN, SMEMMSG,
; SBANNER) sit in spare room between the system core's fixed addresses.

SCOLD:
        IM 1
        LD SP,SSTACKTOP
        LD HL,SINITRAM          ; vectors, DCBs, DOS exits
        LD DE,RAMSTART
        LD BC,SINITEND-SINITRAM
        LDIR
        LD H,D                  ; clear the rest, 42E8h included
        LD L,E
        INC DE
        LD (HL),B               ; (B = 0)
        LD BC,PROGZERO-RAMSTART-(SINITEND-SINITRAM)
        LDIR
        LD HL,DOSEXITS          ; DOS exits (41E2h among them): RET
        LD DE,DOSEXITS+1
        LD BC,DOSEXITSEND-DOSEXITS-1
        LD (HL),0C9h
        LDIR
        XOR A
        OUT (0FFh),A            ; motor off, 64 columns (shadow is 0)
_ask:
        LD HL,SMEMMSG
        CALL SCLSPRINT
        LD HL,INBUF
        LD B,5
        CALL 0040h
        JR C,_ask
        PUSH HL
        CALL SMEMTEST           ; HL = last byte of RAM
        EX (SP),HL
        DEC B
        INC B
        JR Z,_all               ; ENTER alone: all of it
        CALL SDECIN
        POP HL
        JR C,_ask
        DEC DE                  ; protect from the number upward
        SBC HL,DE               ; (CY clear) above the RAM found?
        JR C,_ask
        LD HL,SMEMMIN-1
        SBC HL,DE               ; (CY clear) below the minimum?
        JR NC,_ask
        EX DE,HL
        JR _top
_all:
        POP HL
_top:
        LD (MEMTOP),HL
        LD HL,SBANNER
        CALL SCLSPRINT
        JP B_COLD
