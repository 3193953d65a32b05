; CSAVE, CLOAD and CLOAD? through the ROM's cassette routines. A program on
; tape: leader and A5h (0287h writes them, 0296h finds them), D3h D3h D3h,
; the name character, then the program exactly as it lies in memory,
; ending with the zero link.

; CSAVE "name"
B_CSAVE:
        CALL B_GETNAME
        JP Z,B_FCERR
        PUSH HL
        XOR A
        CALL 0212h              ; cassette 1, motor on
        CALL 0287h              ; leader and sync byte
        LD B,3
_head:
        LD A,0D3h
        CALL B_TAPEOUT
        DJNZ _head
        LD A,(B_TAPENAME)
        CALL B_TAPEOUT
        LD HL,(B_TXTTAB)
        LD DE,(B_VARTAB)        ; the image ends after the zero link
_byte:
        LD A,(HL)
        CALL B_TAPEOUT
        INC HL
        RST 18h                 ; compare HL with DE
        JR NZ,_byte
        CALL 01F8h              ; motor off
        POP HL
        JP B_CHRGOT

; CLOAD ["name"] loads the next program (with that name); CLOAD? ["name"]
; compares it with the program in memory and says BAD if they differ.
B_CLOAD:
        LD BC,0
        CP TK_PRINT             ; "?" was stored as PRINT
        JR NZ,_mode
        INC C
        RST 10h                 ; next character
_mode:
        LD (B_TAPEMODE),BC      ; the mode, and no name (B_TAPENAME next)
        XOR A
        LD (B_TAPEBAD),A
        CALL B_CHRGOT
        CALL NZ,B_GETNAME
        LD (B_TMPTXT),HL
_search:
        XOR A
        CALL 0212h
        CALL 0296h              ; leader and sync byte
        LD B,3
_head:
        CALL B_TAPEIN
        CP 0D3h
        JR NZ,_search
        DJNZ _head
        CALL B_TAPEIN           ; the name on the tape
        LD C,A
        LD A,(B_TAPENAME)
        OR A
        JR Z,_take
        CP C
        JR Z,_take
        LD HL,B_TAPEMODE        ; another program: read past it (mode 2 or 3
        SET 1,(HL)              ; skips)
        PUSH HL
        CALL B_TAPEPROG
        POP HL
        RES 1,(HL)
        JR _search
_take:
        LD A,(B_TAPEMODE)
        OR A
        PUSH AF
        CALL Z,B_SCRATCH        ; a load replaces the program
        CALL B_TAPEPROG
        CALL 01F8h
        POP AF
        JR Z,_loaded
        LD HL,(B_TMPTXT)        ; CLOAD?: on with the statement if all matched
        LD A,(B_TAPEBAD)
        OR A
        JP Z,B_CHRGOT
        CALL B_CRIFNEEDED
        LD HL,B_MSGBAD
        CALL B_PRTSZ
        JR _ready
_loaded:
        LD (B_VARTAB),HL
        CALL B_RELINK
        CALL B_CLEARVARS
_ready:
        JP B_READY

; The cassette byte routines change only A.
B_TAPEIN    EQU 0235h
B_TAPEOUT   EQU 0264h

; B_GETNAME, B_TAPEPROG, B_TAPEBYTE and B_MSGBAD fill spare room in the
; system core (cassette.asm, printer.asm, system.asm).
