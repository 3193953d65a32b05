; Kelvane's free ROM: Level II-compatible BASIC, 0A7Fh-2FEFh.
; The fixed BASIC entry points keep their documented addresses; the code
; between them is packed into the gaps, each gap guarded so an overflow
; fails the build instead of moving an entry point.
;
; Layout of the work:
;   b_core   character fetch, output, errors, READY and the command loop,
;            line storage (links, numbers, tokens, 00h) and the statement loop
;   b_text   the tokenizer (Level II token values) and LIST
;   b_expr   the evaluator, variables, functions, integer arithmetic
;   b_stmt   the statements
;   b_tape   CSAVE, CLOAD, CLOAD? in the Level II tape format
;   b_float, b_fmul   floating point: add, multiply, divide, compare
;   b_fnum, b_fscale, b_fin, b_fout   conversions between the types, and
;            between numbers and text
;   b_fmath, b_fseries, b_fconst   SQR, SIN, COS, TAN, ATN, LOG, EXP, powers
;
; Values: every expression leaves its value in the accumulator (411Dh-4124h;
; an integer or a string descriptor's address at 4121h, a single at
; 4121h-4124h, a double at 411Dh-4124h) and its type in B_VALTYP (40AFh: 2
; integer, 3 string, 4 single, 8 double), as Level II keeps them. Integers
; stay integers for + - * until they overflow, then both operands become
; singles; otherwise the wider type wins. Variables are stored as Level II
; stores them (type, two name bytes, value of as many bytes as the type
; says); a name without a suffix takes its type from the DEF table.
; The code is packed into the gaps between the fixed entry points (and the
; end of the system core); B_FREE0..B_FREE6 mark what each gap has left.
; Which file goes into which gap is worked out by tools/rom_pack.py.

        INCLUDE "basic_ram.inc"

; ---- tokens (the Level II token table) ----
TK_END      EQU 80h
TK_FOR      EQU 81h
TK_DATA     EQU 88h
TK_GOTO     EQU 8Dh
TK_IF       EQU 8Fh
TK_GOSUB    EQU 91h
TK_REM      EQU 93h
TK_ELSE     EQU 95h
TK_PRINT    EQU 0B2h
TK_TAB      EQU 0BCh
TK_TO       EQU 0BDh
TK_USR      EQU 0C1h
TK_ERL      EQU 0C2h
TK_ERR      EQU 0C3h
TK_POINT    EQU 0C6h
TK_MEM      EQU 0C8h
TK_THEN     EQU 0CAh
TK_NOT      EQU 0CBh
TK_STEP     EQU 0CCh
TK_PLUS     EQU 0CDh
TK_MINUS    EQU 0CEh
TK_MUL      EQU 0CFh
TK_DIV      EQU 0D0h
TK_POW      EQU 0D1h
TK_AND      EQU 0D2h
TK_OR       EQU 0D3h
TK_GT       EQU 0D4h
TK_EQ       EQU 0D5h
TK_LT       EQU 0D6h
TK_SGN      EQU 0D7h
TK_INT      EQU 0D8h
TK_ABS      EQU 0D9h
TK_RND      EQU 0DEh
TK_PEEK     EQU 0E5h
TK_CHRS     EQU 0F7h
TK_SQR      EQU 0DDh
TK_LOG      EQU 0DFh
TK_EXP      EQU 0E0h
TK_COS      EQU 0E1h
TK_SIN      EQU 0E2h
TK_TAN      EQU 0E3h
TK_ATN      EQU 0E4h
TK_CINT     EQU 0EFh
TK_CSNG     EQU 0F0h
TK_CDBL     EQU 0F1h
TK_FIX      EQU 0F2h
TK_RANDOM   EQU 86h
TK_DEFSTR   EQU 98h
TK_FRE      EQU 0DAh
TK_USING    EQU 0BFh
TK_POS      EQU 0DCh
TK_APOS     EQU 0FBh
TK_LEN      EQU 0F3h
TK_STRS     EQU 0F4h
TK_VAL      EQU 0F5h
TK_ASC      EQU 0F6h
TK_LEFTS    EQU 0F8h
TK_RIGHTS   EQU 0F9h
TK_MIDS     EQU 0FAh
TK_STRINGS  EQU 0C4h
TK_INKEYS   EQU 0C9h
TK_VARPTR   EQU 0C0h
TK_INP      EQU 0DBh
TK_ERROR    EQU 9Eh
TK_NEXT     EQU 87h

; ---- FOR/GOSUB stack frames ----
B_FORMARK   EQU 81h         ; marker+type, variable, text, line, step, limit
B_FORSIZE   EQU 24
B_GOSUBMARK EQU 91h         ; marker, line, text
B_GOSUBSIZE EQU 6

; ------------------------------------------------- 0A7Fh: USR argument
        ORG 0A7Fh
        JP B_USRARG
        INCLUDE "b_trace.asm"
        IF $ > 0A9Ah
        .ERROR BASIC code overlaps 0A9Ah
        ENDIF

; ------------------------------------------------- 0A9Ah: USR result
        ORG 0A9Ah
        JP B_USRRES
        INCLUDE "b_core.asm"
        INCLUDE "b_text.asm"
        INCLUDE "b_expr.asm"
        INCLUDE "b_fconst.asm"
        INCLUDE "b_edit.asm"
B_FREE1     EQU $           ; free up to 1A19h
        IF $ > 1A19h
        .ERROR BASIC code overlaps 1A19h
        ENDIF

; ------------------------------------------------- 1A19h: READY
        ORG 1A19h
        JP B_REENTRY
        INCLUDE "b_usingn.asm"
B_FREE4     EQU $           ; free up to 1B49h
        IF $ > 1B49h
        .ERROR BASIC code overlaps 1B49h
        ENDIF

; ------------------------------------------------- 1B49h: NEW
        ORG 1B49h
        JP B_NEW
        INCLUDE "b_fpow.asm"
B_FREE5     EQU $           ; free up to 1BB3h
        IF $ > 1BB3h
        .ERROR BASIC code overlaps 1BB3h
        ENDIF

; ------------------------------------------------- 1BB3h: "?" and a line
        ORG 1BB3h
        JP B_QINPUT
        INCLUDE "b_fmath.asm"
        INCLUDE "b_array.asm"
B_FREE6     EQU $           ; free up to 1EA3h
        IF $ > 1EA3h
        .ERROR BASIC code overlaps 1EA3h
        ENDIF

; ------------------------------------------------- 1EA3h: RUN
        ORG 1EA3h
        JP B_RUNPRG
        INCLUDE "b_fout.asm"
        INCLUDE "b_using.asm"
        INCLUDE "b_stmt.asm"
        INCLUDE "b_fnum.asm"
        INCLUDE "b_fseries.asm"
        INCLUDE "b_fsnap.asm"
B_FREE2     EQU $           ; free up to 28A7h
        IF $ > 28A7h
        .ERROR BASIC code overlaps 28A7h
        ENDIF

; ------------------------------------------------- 28A7h: print a string
        ORG 28A7h
        JP B_PRSTR
        INCLUDE "b_usinge.asm"
        INCLUDE "b_tape.asm"
        INCLUDE "b_fmul.asm"
        INCLUDE "b_strspace.asm"
        INCLUDE "b_strfn.asm"
        INCLUDE "b_data.asm"
        INCLUDE "b_trap.asm"
        INCLUDE "b_machine.asm"
        INCLUDE "b_auto.asm"
B_FREE3     EQU $           ; free up to 2FF0h
        IF $ > 2FF0h
        .ERROR BASIC code overlaps the end of the ROM
        ENDIF
