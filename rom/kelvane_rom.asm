; Kelvane's free ROM for the TRS-80 Model I.
; System core (0000h-0A7Eh): restarts, the fixed entry points programs call,
; the device drivers, cassette and SYSTEM; BASIC follows at 0A7Fh-2FEFh.
; Fixed addresses are pinned with ORG; each stretch of code between two of
; them is guarded so that an overflow fails the build instead of shifting
; an entry point.
; BASIC provides B_COLD (entered once after MEMORY SIZE? and the banner),
; B_REENTRY (behind 06CCh: back to the command level, program kept) and
; B_SNERR (?SN ERROR, for the RST 08h syntax check).

        INCLUDE "ram.inc"
        INCLUDE "system/equates.inc"

; ---------------------------------------------------------------- restarts
        ORG 0000h
        DI
        JP SCOLD
        ORG 0008h
        JP RST08V
        ORG 000Bh
        POP HL                  ; 000Bh: HL = the caller's own return address
        JP (HL)
        ORG 0010h
        JP RST10V
        ORG 0013h
        JP SGET                 ; @GET: A <- device DE
        ORG 0018h
        JP RST18V
        ORG 001Bh
        JP SPUT                 ; @PUT: A -> device DE
        ORG 0020h
        JP RST20V
        ORG 0023h
        JP SCTL                 ; @CTL: control byte A -> device DE
        ORG 0028h
        JP RST28V
        ORG 002Bh
        LD DE,KIDCB             ; scan the keyboard once
        JR 0013h
        ORG 0030h
        JP RST30V
        ORG 0033h
        LD DE,VDDCB             ; display A
        JR 001Bh
        ORG 0038h
        JP RST38V
        ORG 003Bh
        LD DE,PRDCB             ; print A
        JR 001Bh
        ORG 0040h
        JP SLINEIN              ; line input (same as 05D9h)
        ORG 0049h
SKBWAIT:
        CALL 002Bh              ; wait for a key
        OR A
        JR Z,SKBWAIT
        RET
        ORG 0050h
SROW6TAB:                       ; row 6 codes, unshifted/shifted
        DB 0Dh,0Dh              ; ENTER
        DB 1Fh,1Fh              ; CLEAR
        DB 01h,01h              ; BREAK
        DB 5Bh,1Bh              ; up
        DB 0Ah,SHDOWN           ; down
        DB 08h,18h              ; left
        DB 09h,19h              ; right
        DB 20h,20h              ; space
        ORG 0060h
SDELAY:                         ; BC counts of 26 T-states each
        DEC BC
        LD A,B
        OR C
        JR NZ,SDELAY
        RET
        ORG 0066h
        JP SNMI                 ; RESET button

        INCLUDE "system/restarts.asm"
        INCLUDE "basic/b_str.asm"
        IF $ > 01C9h
        .ERROR system code overlaps 01C9h
        ENDIF

; ------------------------------------------------- screen and cassette fixed
        ORG 01C9h
        INCLUDE "system/cassette.asm"
        IF $ > 03E3h
        .ERROR cassette/SYSTEM code overlaps the keyboard driver at 03E3h
        ENDIF

        ORG 03E3h
        INCLUDE "system/keyboard.asm"
        IF $ > 0458h
        .ERROR keyboard driver overlaps the video driver at 0458h
        ENDIF

        ORG 0458h
        INCLUDE "system/video.asm"
        IF $ > 058Dh
        .ERROR video driver overlaps the printer driver at 058Dh
        ENDIF

        ORG 058Dh
        INCLUDE "system/printer.asm"
        IF $ > 05D9h
        .ERROR printer driver overlaps line input at 05D9h
        ENDIF

        ORG 05D9h
        INCLUDE "system/linein.asm"
        INCLUDE "basic/b_usingf.asm"
        INCLUDE "basic/b_fscale.asm"
        INCLUDE "basic/b_lprint.asm"
        IF $ > 06CCh
        .ERROR line input overlaps 06CCh
        ENDIF

        ORG 06CCh
        JP B_REENTRY            ; back to BASIC, program kept

        INCLUDE "system/coldstart.asm"
SYSEND  EQU $                   ; first byte after the system core
        INCLUDE "basic/b_float.asm"
        INCLUDE "basic/b_fin.asm"
        INCLUDE "basic/b_tapedata.asm"
        IF $ > 0A7Fh
        .ERROR system core overlaps BASIC at 0A7Fh
        ENDIF
B_FREE0 EQU $                   ; free up to 0A7Fh

        INCLUDE "basic/basic.asm"
        IF $ > 2FF0h
        .ERROR ROM image larger than 12272 bytes
        ENDIF
