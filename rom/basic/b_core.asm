; BASIC core: character fetch, console output, errors, the command loop,
; program line storage and the statement loop.

; ------------------------------------------------------------ text scanning
; The character fetch is the system core's RST 10h routine, called directly
; (the interpreter's hottest call skips the RAM vector's extra jumps).
; B_CHRGET: advance HL, then as B_CHRGOT.
; B_CHRGOT: skip blanks at HL; A = character; Z if 00h or ':' (end of
; statement), CY if a digit. BC and DE are kept.
B_CHRGET        EQU SRST10
B_CHRGOT        EQU SCHRGOT

; B_SYNCHK: the character at HL, after any blanks, must be the byte that
; follows the CALL; then continue as B_CHRGET. ?SN otherwise. The compare
; is the RST 08h routine's.
B_SYNCHK:
        CALL B_CHRGOT
        JP SRST08

; CY if A is a letter or a digit.
B_ISALNUM:
        CP '0'
        CCF
        RET NC
        CP '9'+1
        RET C
B_ISALPHA:
        CP 'A'
        CCF
        RET NC
        CP 'Z'+1
        RET

; Compare HL with DE, unsigned: Z if equal, CY if HL < DE. Only AF changes.
; The RST 18h routine, called directly.
B_CPHLDE        EQU SRST18

; ---------------------------------------------------------------- output
; All console output goes through 0033h, so user hooks in the video DCB work.
B_OUTSP:
        LD A,' '
B_OUTCH:
        PUSH AF
        PUSH DE
        PUSH HL
        LD DE,VDDCB
        LD HL,OUTDEV
        BIT 0,(HL)
        JR Z,_put
        BIT 1,(HL)
        JR Z,_printer
        CALL B_TAPEOUT          ; FFh: PRINT # writes to tape
        JR _done
_printer:
        LD DE,PRDCB             ; LPRINT, LLIST: the printer, its column counted
        DEC HL                  ; (PRHEAD)
        INC (HL)
        CP 0Dh
        JR NZ,_put
        LD (HL),0
_put:
        CALL 001Bh              ; (keeps BC, whatever the driver does)
_done:
        POP HL
        POP DE
        POP AF
        RET

B_CRLF:
        LD A,0Dh
        JR B_OUTCH

; New line unless the cursor is already at the start of one.
B_CRIFNEEDED:
        CALL B_POS
        OR A
        RET Z
        JR B_CRLF

; A = cursor column 0-63 (from the cursor address in the video DCB).
B_POS:
        LD A,(OUTDEV)
        DEC A
        LD A,(PRHEAD)
        RET Z
        LD A,(B_CURSOR)
        AND 3Fh
        RET

; Print the 00h-terminated text at HL; HL ends past the 00h.
B_PRTSZ:
        LD A,(HL)
        INC HL
        OR A
        RET Z
        CALL B_OUTCH
        JR B_PRTSZ

; Print the 00h-terminated text that follows the CALL; HL is kept.
B_PRTINL:
        EX (SP),HL
        CALL B_PRTSZ
        EX (SP),HL
        RET

; Print HL as an unsigned decimal number.
B_PRTUNS:
        LD DE,B_NUMBUF
        CALL B_UTOA
        LD HL,B_NUMBUF
        JR B_PRTSZ

; " IN nnnnn" when a program line is current.
B_PRTINLIN:
        CALL B_DIRECT
        RET Z
        EX DE,HL
        CALL B_PRTINL
        DB " IN ",0
        JR B_PRTUNS

; Z (and A = 0) in direct mode; DE = the current line.
B_DIRECT:
        LD DE,(B_CURLIN)
        LD A,D
        AND E
        INC A
        RET

; BREAK key state through 028Dh: NZ while BREAK is down. Before that,
; SHIFT @ holds the program (and LIST) until another key is pressed. Only
; AF changes.
B_KBROW0        EQU 3801h       ; keyboard row 0: bit 0 is @
B_BRKTEST:
        LD A,(SKBSHIFT)         ; bit 0 is SHIFT
        RRA
        JP NC,028Dh
        LD A,(B_KBROW0)
        RRA
        JP NC,028Dh
_held:
        LD A,(B_KBROW0)         ; @ up first: the driver reports only a new key
        RRA
        JR C,_held
        PUSH DE
        CALL 0049h
        POP DE
        JP 028Dh

; ---------------------------------------------------------------- errors
; Each entry loads E and skips the following entries' LD E,n: the 01h
; makes them the operand of a harmless LD BC,nn.
B_NFERR:
        LD E,1
        DB 01h
B_SNERR:
        LD E,2
        DB 01h
B_RGERR:
        LD E,3
        DB 01h
B_FCERR:
        LD E,5
        DB 01h
B_OVERR:
        LD E,6
        DB 01h
B_OMERR:
        LD E,7
        DB 01h
B_ULERR:
        LD E,8
        DB 01h
B_DZERR:
        LD E,11
        DB 01h
B_IDERR:
        LD E,12
        DB 01h
B_TMERR:
        LD E,13
        DB 01h
B_CNERR:
        LD E,17
        DB 01h
B_MOERR:
        LD E,21
        DB 01h
B_L3ERR:
        LD E,23

; E = error number 1-23: "?XX ERROR" or "?XX ERROR IN nnnnn", then READY.
B_ERROR:
        LD A,E
        DEC A
        ADD A,A
        LD (B_ERRCODE),A
        CALL 01F8h              ; a tape operation may have been running
        XOR A
        LD (B_DIMFLG),A
        LD (OUTDEV),A
        LD (B_INTAPE),A
        LD HL,(B_CURLIN)
        LD (B_ERRLIN),HL
        CALL B_TRAP             ; back only when no ON ERROR GOTO takes it
        XOR A
        LD (B_ERRFLG),A
        LD (B_CONTPTR+1),A      ; nothing to continue
        CALL B_CRIFNEEDED
        LD A,'?'
        CALL B_OUTCH
        LD A,(B_ERRCODE)
        CP 23*2
        JR C,_known
        LD A,38                 ; ?UE (20) for a code without a name
_known:
        LD E,A
        LD D,0
        LD HL,B_ERRTAB
        ADD HL,DE
        LD B,2
_code:
        LD A,(HL)
        INC HL
        CALL B_OUTCH
        DJNZ _code
        CALL B_PRTINL
        DB " ERROR",0
        LD A,(B_ERRCODE)
        CP 2
        JR NZ,B_ENDMSG
        CALL B_PRTINLIN         ; ?SN in a program: READY, then its line goes
        CALL B_CRLF             ; to the editor
        CALL B_DIRECT
        JR Z,B_READY
        LD HL,B_READYTXT
        CALL B_PRTSZ
        JP B_EDITLINE
; The end of an error or BREAK message: " IN nnnnn", new line, READY.
B_ENDMSG:
        CALL B_PRTINLIN
        CALL B_CRLF
        JR B_READY

; ------------------------------------------------------- start and READY
; Entered from the system core after MEMORY SIZE? and the banner.
B_COLD:
        LD HL,(B_MEMTOP)
        LD DE,-50               ; 50 bytes of string space below the top; the
                                ; stack grows down from the byte below them
        ADD HL,DE
        LD (B_STRSPC),HL
        LD HL,B_PROGSTART
        LD (B_TXTTAB),HL
        LD HL,B_FCERR           ; USR before a routine is set: ?FC, not a reset
        LD (B_USRADR),HL
; NEW (also 1B49h, with any stack)
B_NEW:
        LD HL,(B_STRSPC)
        LD SP,HL
        CALL B_SCRATCH
        JR B_READY

; Back to BASIC from a machine-language program (06CCh, 1A19h): the program
; is kept; the caller's stack may be anywhere, so BASIC takes its own.
B_REENTRY:
        LD HL,(B_STRSPC)
        LD SP,HL
; Nothing to continue, then READY.
B_NOCONT:
        XOR A
        LD (B_CONTPTR+1),A      ; (text lies above 00FFh: a high byte of 0
                                ; means nothing to continue)
B_READY:
        CALL 01F8h              ; the tape stops (PRINT # and INPUT # leave it running)
        CALL B_CRIFNEEDED
        CALL B_PRTINL
B_READYTXT:
        DB "READY",0Dh,0
; The command loop: ">" prompt, a typed line, then store it or run it.
B_MAIN:
        CALL B_STKRESTORE
        LD HL,B_TMPDSC          ; no temporary strings are in use
        LD (B_TMPPTR),HL
        LD HL,0FFFFh
        LD (B_CURLIN),HL
        CALL B_PROMPT           ; ">", or AUTO's line number
        CALL B_INLINE
        JR C,B_MAIN             ; BREAK: a fresh prompt
        CALL B_CHRGOT
        JP C,B_LINEENTRY        ; starts with a digit: a program line
        OR A
        JR Z,B_MAIN             ; empty line
        CALL B_CRUNCH
        LD HL,B_BUF-1
        JP B_EXECNEXT

; Input a line into B_BUF through 0040h, 00h-terminated. HL = B_BUF;
; CY if BREAK ended it.
B_INLINE:
        LD HL,B_BUF
        LD B,B_BUFLEN
        CALL 0040h              ; HL back on B_BUF
        PUSH AF
        PUSH HL
        LD C,B
        LD B,0
        ADD HL,BC
        LD (HL),B
        POP HL
        POP AF
        RET

; "?" and a line into B_BUF (1BB3h): HL = B_BUF-1, CY on BREAK.
B_QINPUT:
        CALL B_PRTINL
        DB "? ",0
        CALL B_INLINE
        DEC HL
        RET

; Stack for the command loop: the frames of a stopped program stay while it
; can continue, so CONT finds its FOR and GOSUB entries again.
B_STKRESTORE:
        POP BC
        LD A,(B_CONTPTR+1)
        OR A
        LD HL,(B_STRSPC)
        JR Z,_set
        LD HL,(B_CONTSP)
_set:
        LD SP,HL
        PUSH BC
        RET

; Forget the variables and every FOR/GOSUB entry; HL kept.
B_FRESH:
        CALL B_CLEARVARS
; Empty stack: no FOR or GOSUB entries. HL kept.
B_STKINI:
        POP BC
        LD SP,(B_STRSPC)
        PUSH BC
        RET

; Z if HL is the bottom of the FOR/GOSUB stack (its empty position).
B_ATBASE:
        PUSH DE
        LD DE,(B_STRSPC)
        CALL B_CPHLDE
        POP DE
        RET

; OM unless the stack has room above the variables for another frame:
; 100 bytes between the end of the variables and SP as it was at the CALL.
B_CHKSTK:
        PUSH HL
        PUSH DE
        LD HL,(B_STREND)
        LD DE,100-4             ; B_CHKROOM's SP is 4 below the one at the CALL
        JR B_CHKROOM

; OM unless memory up to HL (exclusive) leaves room for the stack.
B_CHKMEM:
        PUSH HL
        PUSH DE
        LD DE,100
; HL, DE and the return address are on the stack: OM unless HL + DE is at or
; below the stack pointer.
B_CHKROOM:
        ADD HL,DE
        JP C,B_OMERR
        EX DE,HL
        LD HL,0
        ADD HL,SP
        CALL B_CPHLDE
        JP C,B_OMERR
        POP DE
        POP HL
        RET

; ------------------------------------------------------- program storage
; NEW: empty program, no variables, nothing to continue.
B_SCRATCH:
        LD HL,(B_TXTTAB)
        DEC HL
        XOR A
        LD (HL),A               ; the 00h in front of the program
        INC HL
        LD (HL),A
        INC HL
        LD (HL),A
        INC HL
        LD (B_VARTAB),HL
; Forget all variables (program kept), nothing to continue. HL is kept.
B_CLEARVARS:
        PUSH HL
        LD HL,(B_VARTAB)
        LD (B_ARYTAB),HL
        LD (B_STREND),HL
        LD HL,(B_MEMTOP)
        LD (B_STRFREE),HL
        LD HL,B_TMPDSC
        LD (B_TMPPTR),HL
        LD HL,0
        LD (B_ONERRLN),HL
        LD (B_ONERRLN+1),HL     ; and B_ERRFLG
        LD (B_CONTPTR),HL
        CALL B_RESTORE
        LD HL,B_DEFTBL          ; every name a single again
        LD B,26
_def:
        LD (HL),4
        INC HL
        DJNZ _def
        POP HL
        RET

; Find line DE. BC = its address (or of the first higher line, or of the
; end link); CY if found. HL and DE kept.
B_FNDLIN:
        PUSH HL
        LD HL,(B_TXTTAB)
_loop:
        LD B,H
        LD C,L
        LD A,(HL)
        INC HL
        OR (HL)
        JR Z,_pop
        INC HL
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        CALL B_CPHLDE
        JR C,_next
        SCF
_pop:                           ; Z: found (CY); the end link comes with Z NC
        POP HL
        RET Z
        CCF
        RET
_next:
        LD H,B
        LD L,C
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        JR _loop

; Rebuild every line's link from the text (after edits and loads).
B_RELINK:
        LD HL,(B_TXTTAB)
_line:
        LD D,H
        LD E,L
        LD A,(HL)
        INC HL
        OR (HL)
        RET Z
        INC HL
        INC HL
        INC HL
_text:
        LD A,(HL)
        INC HL
        OR A
        JR NZ,_text
        EX DE,HL
        LD (HL),E
        INC HL
        LD (HL),D
        EX DE,HL
        JR _line

; A typed line that starts with a number: store, replace or delete it.
B_LINEENTRY:
        CALL B_LINGET
; Store line DE with the text at HL, as if typed (EDIT and AUTO come here).
B_LINESTORE:
        LD (B_LINNUM),DE
        CALL B_CRUNCH
        LD (B_LINTXT),HL
        LD (B_LINLEN),BC
        LD DE,(B_LINNUM)
        CALL B_FNDLIN
        JR NC,_insert
        ; delete the old line at BC: its link gives the next one
        LD H,B
        LD L,C
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A                  ; HL = next line, BC = this line
        PUSH BC
        EX DE,HL                ; DE = source
        LD HL,(B_VARTAB)
        OR A
        SBC HL,DE               ; bytes from the next line to the end
        PUSH HL
        LD H,B
        LD L,C
        EX DE,HL                ; HL = source, DE = destination
        POP BC
        LDIR
        LD (B_VARTAB),DE
        POP BC
_insert:
        LD HL,(B_LINTXT)
        LD A,(HL)
        OR A
        JR Z,_done              ; number alone: the line is gone
        PUSH BC                 ; where the new line goes
        LD HL,(B_LINLEN)
        LD DE,4                 ; link and number
        ADD HL,DE
        LD DE,(B_VARTAB)
        ADD HL,DE
        CALL B_CHKMEM
        LD (B_VARTAB),HL        ; new end
        ; open the gap: move [BC, old end) up by the line's size
        EX DE,HL                ; HL = old end, DE = new end
        POP BC
        PUSH BC
        CALL B_MOVEUP
        POP HL                  ; the new line's address
        LD (HL),H               ; non-zero link until B_RELINK (RAM: H is not 0)
        INC HL
        LD (HL),H
        INC HL
        LD DE,(B_LINNUM)
        LD (HL),E
        INC HL
        LD (HL),D
        INC HL
        EX DE,HL
        LD HL,(B_LINTXT)
        LD BC,(B_LINLEN)
        LDIR
_done:
        CALL B_RELINK
        CALL B_CLEARVARS
        JP B_MAIN

; Move the bytes from BC up to HL (exclusive) so that they end at DE
; (exclusive); nothing to move when BC = HL.
B_MOVEUP:
        PUSH HL
        OR A
        SBC HL,BC
        LD B,H
        LD C,L
        POP HL
        DEC HL
        DEC DE
        LD A,B
        OR C
        RET Z
        LDDR
        RET

; Parse a line number at HL (0-65529) -> DE; HL on the next character.
B_LINGET:
        CALL B_CHRGOT
        JP NC,B_SNERR
        PUSH BC
        LD DE,0
_digit:
        SUB '0'
        LD C,A
        PUSH HL
        LD HL,6552
        CALL B_CPHLDE           ; above 6552 another digit passes 65529
        JP C,B_SNERR
        LD H,D
        LD L,E
        ADD HL,HL
        ADD HL,HL
        ADD HL,DE
        ADD HL,HL
        LD B,0
        ADD HL,BC
        EX DE,HL
        POP HL
        CALL B_CHRGET
        JR C,_digit
        POP BC                  ; (A and the flags as B_CHRGOT leaves them)
        RET

; ------------------------------------------------------- statement loop
; HL is on the ':' or 00h that ends the statement just executed.
B_NEWSTT:
        LD (B_SAVTXT),HL
        LD (B_STMTSP),SP
        CALL B_BRKTEST
        JR NZ,B_BREAKKEY
B_NEWSTT2:
        LD A,(HL)
        CP ':'
        JR Z,B_EXECNEXT
        OR A
        JP NZ,B_SNERR
        LD DE,(B_CURLIN)        ; end of a line (inline: every line passes here)
        LD A,D
        AND E
        INC A
        JP Z,B_READY            ; the direct line is done
        INC HL
        LD A,(HL)
        INC HL
        OR (HL)
        JR Z,B_ENDPRG           ; end link: the program is done
        INC HL
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD (B_CURLIN),DE
        LD A,(B_TRON)
        OR A
        CALL NZ,B_TRACE
; HL is on the byte before the next statement.
B_EXECNEXT:
        CALL B_CHRGET
        JR Z,B_NEWSTT
        LD DE,B_NEWSTT
        PUSH DE
; Execute the statement whose first character is A (at HL).
B_EXECSTMT:
        CP 80h
        JP C,B_LET              ; no keyword: LET implied
        CP B_LASTSTMT+1
        JP NC,B_SNERR
        PUSH HL
        ADD A,A                 ; (token - 80h) * 2: the 80h drops out
        LD E,A
        LD D,0
        LD HL,B_STMTTAB
        ADD HL,DE
; Jump to the word at HL, with the text pointer on the stack: the routine
; starts on the character after its token.
B_TOKENJP:
        LD E,(HL)
        INC HL
        LD D,(HL)
        POP HL
        PUSH DE
        JP B_CHRGET

; BREAK seen between statements. Its key code (01h) goes through the hook at
; 400Ch first, as the keyboard driver's does: a hook that changes it (a 17h
; there makes it 02h) means the key is ignored.
B_BREAKKEY:
        PUSH HL
        LD A,1
        CALL B_BRKHOOK
        POP HL
        DEC A
        JR NZ,B_NEWSTT2         ; (HL is still B_SAVTXT)
_wait:
        CALL B_BRKTEST          ; let go of BREAK so the prompt does not see it
        JR NZ,_wait
; Stop with "BREAK IN nnnnn"; HL is where CONT resumes.
B_STOPAT:
        CALL B_KEEPCONT
        CALL B_CRIFNEEDED
        CALL B_PRTINL
        DB "BREAK",0
        JP B_ENDMSG

; What CONT needs: the text at HL, the caller's stack and the line. A
; direct-mode line leaves nothing to continue: the buffer is retyped.
B_KEEPCONT:
        LD (B_CONTPTR),HL
        LD HL,2
        ADD HL,SP
        LD (B_CONTSP),HL
        CALL B_DIRECT
        LD (B_CONTLIN),DE
        RET NZ
        LD (B_CONTPTR+1),A
        RET

; The program ran off its last line: ?NR if that was inside an error
; handler that has not run RESUME.
B_ENDPRG:
        LD HL,B_NOCONT
        PUSH HL
B_NRCHK:
        LD A,(B_ERRFLG)
        OR A
        RET Z
        LD E,18
        JP B_ERROR

B_ERRTAB:
        DB "NFSNRGODFCOVOMULBSDD/0IDTMOSLSSTCNNRRWUEMOFDL3"

; 1EA3h: RUN the program from its first line with no variables.
B_RUNPRG:
        LD HL,(B_STRSPC)
        LD SP,HL
        CALL B_FRESH
        LD HL,B_NEWSTT
        PUSH HL
        LD BC,(B_TXTTAB)
        JP B_GOTOBC

; 28A7h: print the text at HL up to a 00h or a quote.
B_PRSTR:
        LD A,(HL)
        OR A
        RET Z
        CP 22h
        RET Z
        CALL B_OUTCH
        INC HL
        JR B_PRSTR
