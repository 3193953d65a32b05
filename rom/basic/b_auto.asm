; AUTO and DELETE, and the prompt of the command loop (which AUTO numbers).

; AUTO [start][,step]: 10,10 unless given.
B_AUTO:
        LD DE,10
        CALL C,B_LINGET
        LD (B_AUTOLIN),DE
        LD DE,10
        CP ','
        JR NZ,_on
        RST 10h
        CALL B_LINGET
_on:
        LD (B_AUTOINC),DE
        LD A,D
        OR E
        JP Z,B_FCERR            ; a step of 0 would give every line one number
        LD (B_AUTOFLG),A
        JP B_MAIN

; The prompt before a typed line, called by B_MAIN: ">", or while AUTO is on
; the next line's number and a blank ("*" if that line exists) instead; the
; line typed is then stored under that number and this does not return.
; BREAK or an empty line ends AUTO.
B_PROMPT:
        LD A,(B_AUTOFLG)
        OR A
        LD A,'>'
        JP Z,B_OUTCH
        POP AF                  ; B_MAIN's own input is not needed
        LD HL,(B_AUTOLIN)
        PUSH HL
        CALL B_PRTUNS
        POP DE
        CALL B_FNDLIN
        LD A,' '
        JR NC,_new
        LD A,'*'
_new:
        CALL B_OUTCH
        CALL B_INLINE
        JR C,_off
        CALL B_CHRGOT
        OR A
        JR Z,_off
        PUSH HL
        LD HL,(B_AUTOINC)
        ADD HL,DE
        LD (B_AUTOLIN),HL
        JR C,_last              ; past 65535
        LD BC,-65530
        ADD HL,BC
        JR NC,_next
_last:
        XOR A                   ; no line number follows this one
        LD (B_AUTOFLG),A
_next:
        POP HL
        JP B_LINESTORE
_off:
        XOR A
        LD (B_AUTOFLG),A
        JP B_MAIN

; DELETE a, DELETE a-b, DELETE -b: line a must exist (?FC otherwise); every
; line from a to b goes.
B_DELETE:
        CP TK_MINUS
        JR NZ,_from
        PUSH HL                 ; "-b": from the first line
        LD HL,(B_TXTTAB)
        INC HL
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        POP HL
        JR _dash
_from:
        CALL B_LINGET
        LD B,D
        LD C,E
        JR Z,_range
        CP TK_MINUS
        JP NZ,B_SNERR
_dash:
        PUSH DE
        RST 10h
        CALL B_LINGET
        JP NZ,B_SNERR
        LD B,D
        LD C,E
        POP DE
_range:                         ; DE = a, BC = b
        LD H,B
        LD L,C
        RST 18h
        JP C,B_FCERR            ; b before a
        INC HL
        PUSH HL
        CALL B_FNDLIN           ; BC = line a
        POP DE                  ; DE = b + 1
        JP NC,B_FCERR
        PUSH BC
        CALL B_FNDLIN           ; BC = the first line after b
        LD HL,(B_VARTAB)
        OR A
        SBC HL,BC               ; the bytes from there to the end
        PUSH HL
        LD H,B
        LD L,C
        POP BC
        POP DE
        LDIR                    ; over the lines a to b
        LD (B_VARTAB),DE
        CALL B_RELINK
        CALL B_CLEARVARS
        JP B_READY
