; Demonstration 4: the KELVANE title.
;
; The load module first paints the title picture into video memory (big
; block letters and a subtitle), so it shows at once; the program then sets
; the letters waving like a flag, runs a starfield below them and scrolls a
; message along the bottom line.
;
; The waving letters come from a table built at start: for every vertical
; offset (0..6) and every block column, the nine cell-row patterns that
; column contributes. A frame then only looks up and merges two columns per
; cell. The glyph data, the row masks, the wave tables and the picture are
; written by make_title.py.
;
; Memory: picture at 3C00h (video), program from 7000h, tables and stack
; above it.

        ORG 3C00h               ; video memory
DEMO_SCREEN:
        INCLUDE "title_picture.inc"
DEMO_SCREEN_END:

        ORG 7000h

DEMO_LOAD:
DEMO_ENTRY:
        DI
        LD SP,W_STACK_TOP
        CALL DemoSeedRandom
        CALL W_BuildColumns
        CALL W_ClearSky
        CALL W_InitStars
        LD HL,W_Message
        LD (W_MessagePtr),HL
        LD HL,0
        LD (W_Frame),HL
W_FrameLoop:
        CALL W_PickAmplitude
        CALL W_DrawLetters
        CALL W_MoveStars
        LD A,(W_Frame)
        AND 1
        CALL Z,W_ScrollMessage
        LD A,(W_Phase)
        ADD A,W_PHASE_STEP
        LD (W_Phase),A
        LD HL,(W_Frame)
        INC HL
        LD (W_Frame),HL
        LD BC,W_FRAME_DELAY
        CALL DemoDelay
        JR W_FrameLoop

W_FRAME_DELAY   EQU 9000
W_PHASE_STEP    EQU 6           ; wave travel per frame
W_COLUMN_STEP   EQU 3           ; wave phase difference between block columns
W_OFFSETS       EQU 7
W_BAND_ROWS     EQU 9           ; cell rows of the letter band
W_SKY_TOP       EQU 30          ; block rows of the starfield
W_SKY_ROWS      EQU 15
W_STARS         EQU 32
W_MARQUEE       EQU VIDEO + 15 * COLUMNS

; The wave swells, holds, calms and rests: amplitude by frame / 32.
W_PickAmplitude:
        LD HL,(W_Frame)
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL               ; H = frame / 32 (low bits)
        LD A,H
        AND 15
        LD E,A
        LD D,0
        LD HL,W_AmplitudeCycle
        ADD HL,DE
        LD A,(HL)
        ADD A,HIGH W_WAVES
        LD (W_WavePage),A
        RET

W_AmplitudeCycle:
        DB 0,1,2,3,3,3,3,3,3,3,3,3,2,1,0,0

; Builds W_CONTRIB[offset][column][cell row]: the bits block column x adds
; to each cell of the band when the letters sit at that offset.
W_BuildColumns:
        LD DE,W_CONTRIB
        LD IX,W_ROW_MASKS
        XOR A
        LD (W_Count),A
W_BuildOffset:
        LD C,0                  ; block column
W_BuildColumn:
        LD HL,W_COLUMN_BITS
        LD A,L
        ADD A,C
        LD L,A
        JR NC,W_BitsAddressed
        INC H
W_BitsAddressed:
        LD A,(HL)
        LD (W_Bits),A
        PUSH IX
        LD B,W_BAND_ROWS
W_BuildCell:
        LD L,0
        LD A,(W_Bits)
        AND (IX+0)
        JR Z,W_NoTop
        SET 0,L
W_NoTop:
        LD A,(W_Bits)
        AND (IX+1)
        JR Z,W_NoMiddle
        SET 2,L
W_NoMiddle:
        LD A,(W_Bits)
        AND (IX+2)
        JR Z,W_NoBottom
        SET 4,L
W_NoBottom:
        BIT 0,C
        JR Z,W_LeftColumn
        SLA L                   ; odd columns use the right-hand blocks
W_LeftColumn:
        LD A,L
        LD (DE),A
        INC DE
        INC IX
        INC IX
        INC IX
        DJNZ W_BuildCell
        POP IX
        INC C
        BIT 7,C
        JR Z,W_BuildColumn
        LD BC,3 * W_BAND_ROWS
        ADD IX,BC
        LD A,(W_Count)
        INC A
        LD (W_Count),A
        CP W_OFFSETS
        JR NZ,W_BuildOffset
        RET

; One cell of the band: both columns' patterns merged into a graphics code.
W_CELL  MACRO row
        LD A,(IX+row)
        OR (IY+row)
        OR GFX_BASE
        LD (HL),A
        ADD HL,DE
        ENDM

; Draws the letter band for the current phase and amplitude.
W_DrawLetters:
        LD HL,W_CONTRIB
        LD (W_XBase),HL
        LD HL,VIDEO
        LD (W_VideoPtr),HL
        LD A,(W_Phase)
        LD C,A
        LD B,COLUMNS
W_DrawColumnPair:
        CALL W_ColumnData
        PUSH HL
        POP IX
        CALL W_ColumnData
        PUSH HL
        POP IY
        LD HL,(W_VideoPtr)
        LD DE,COLUMNS
        W_CELL 0
        W_CELL 1
        W_CELL 2
        W_CELL 3
        W_CELL 4
        W_CELL 5
        W_CELL 6
        W_CELL 7
        W_CELL 8
        LD HL,(W_VideoPtr)
        INC HL
        LD (W_VideoPtr),HL
        DJNZ W_DrawColumnPair
        RET

; HL = the nine patterns of the next block column at its wave offset.
; C = that column's wave phase (advanced here). Keeps B.
W_ColumnData:
        LD A,(W_WavePage)
        LD H,A
        LD L,C
        LD A,C
        ADD A,W_COLUMN_STEP
        LD C,A
        LD A,(HL)               ; offset 0..6
        ADD A,A
        LD L,A
        LD H,0
        LD DE,W_OffsetBases
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        LD HL,(W_XBase)
        PUSH HL
        ADD HL,DE
        EX (SP),HL
        LD DE,W_BAND_ROWS
        ADD HL,DE
        LD (W_XBase),HL
        POP HL
        RET

W_OffsetBases:
        DW 0, 1152, 2 * 1152, 3 * 1152, 4 * 1152, 5 * 1152, 6 * 1152

; The starfield rows start as empty graphics cells.
W_ClearSky:
        LD HL,VIDEO + (W_SKY_TOP / 3) * COLUMNS
        LD DE,VIDEO + (W_SKY_TOP / 3) * COLUMNS + 1
        LD BC,COLUMNS * (W_SKY_ROWS / 3) - 1
        LD (HL),GFX_BASE
        LDIR
        RET

; Stars: x (8.8 fixed point), block row, speed (8.8).
W_InitStars:
        LD IX,W_StarTable
        LD B,W_STARS
W_InitStarLoop:
        CALL DemoRandom
        LD (IX+0),L
        LD A,H
        AND 7Fh
        LD (IX+1),A
        CALL W_NewStarRowAndSpeed
        LD DE,5
        ADD IX,DE
        DJNZ W_InitStarLoop
        RET

; Gives the star at IX a random row and one of four speeds. Keeps B.
W_NewStarRowAndSpeed:
        CALL DemoRandom
        LD A,L
        AND 0Fh
        CP W_SKY_ROWS
        JR C,W_RowOk
        SUB W_SKY_ROWS
W_RowOk:
        ADD A,W_SKY_TOP
        LD (IX+2),A
        LD A,H
        AND 3
        ADD A,A
        LD E,A
        LD D,0
        LD HL,W_Speeds
        ADD HL,DE
        LD A,(HL)
        LD (IX+3),A
        INC HL
        LD A,(HL)
        LD (IX+4),A
        RET

W_Speeds:
        DW 40h, 80h, 0C0h, 180h

W_MoveStars:
        LD IX,W_StarTable
        LD B,W_STARS
W_MoveStarLoop:
        PUSH BC
        LD B,(IX+1)
        LD C,(IX+2)
        CALL W_BlockAddress
        CPL
        AND (HL)
        LD (HL),A               ; off at the old place
        LD L,(IX+0)
        LD H,(IX+1)
        LD E,(IX+3)
        LD D,(IX+4)
        OR A
        SBC HL,DE
        LD (IX+0),L
        LD (IX+1),H
        BIT 7,H
        JR Z,W_StarOnScreen
        LD (IX+1),127           ; left the screen: comes back on the right
        CALL W_NewStarRowAndSpeed
W_StarOnScreen:
        LD B,(IX+1)
        LD C,(IX+2)
        CALL W_BlockAddress
        OR (HL)
        LD (HL),A               ; on at the new place
        LD DE,5
        ADD IX,DE
        POP BC
        DJNZ W_MoveStarLoop
        RET

; HL = cell of block (B = x, C = y), A = its bit. Destroys C, DE.
W_BlockAddress:
        LD HL,VIDEO
        LD DE,COLUMNS
        LD A,C
W_RowSearch:
        CP 3
        JR C,W_RowFound
        SUB 3
        ADD HL,DE
        JR W_RowSearch
W_RowFound:
        ADD A,A                 ; 2 x (y mod 3)
        BIT 0,B
        JR Z,W_EvenColumn
        INC A
W_EvenColumn:
        LD C,A
        LD A,B
        SRL A
        LD E,A
        LD D,0
        ADD HL,DE
        LD A,1
        INC C
W_BitShift:
        DEC C
        RET Z
        ADD A,A
        JR W_BitShift

; Moves the bottom line one character left and brings in the next one.
W_ScrollMessage:
        LD HL,W_MARQUEE + 1
        LD DE,W_MARQUEE
        LD BC,COLUMNS - 1
        LDIR
        LD HL,(W_MessagePtr)
        LD A,(HL)
        OR A
        JR NZ,W_MessageChar
        LD HL,W_Message
        LD A,(HL)
W_MessageChar:
        INC HL
        LD (W_MessagePtr),HL
        LD (W_MARQUEE + COLUMNS - 1),A
        RET

W_Message:
        DB "WELCOME TO KELVANE, AN EMULATOR OF THE TRS-80 MODEL I "
        DB "WITH A BUILT-IN Z80 DEBUGGER    ***    "
        DB "WHAT YOU SEE IS DRAWN BY A Z80 PROGRAM RUNNING ON THE "
        DB "EMULATED MACHINE    ***    "
        DB "64 X 16 CHARACTERS, 128 X 48 BLOCKS, 1.77 MHZ    ***    "
        DB 0

        INCLUDE "demo_common.inc"

W_Frame:        DW 0
W_Phase:        DB 0
W_WavePage:     DB 0
W_XBase:        DW 0
W_VideoPtr:     DW 0
W_MessagePtr:   DW 0
W_Count:        DB 0
W_Bits:         DB 0
W_StarTable:    DS 5 * W_STARS

        DS (256 - ($ AND 255)) AND 255
        INCLUDE "title_data.inc"        ; starts with the wave pages

DEMO_LOAD_END:

W_CONTRIB       EQU (DEMO_LOAD_END + 255) AND 0FF00h
W_CONTRIB_SIZE  EQU W_OFFSETS * 128 * W_BAND_ROWS
W_STACK_TOP     EQU W_CONTRIB + W_CONTRIB_SIZE + 256

; Everything the program touches outside video memory lies in
; DEMO_LOAD .. DEMO_AREA_END (code, tables, stack).
DEMO_AREA_END   EQU W_STACK_TOP

        IF DEMO_AREA_END LT DEMO_LOAD_END
        .ERROR The tables run past the end of memory
        ENDIF
        IF DEMO_SCREEN_END - DEMO_SCREEN NE 1024
        .ERROR The title picture must fill video memory exactly
        ENDIF
        IF W_WAVES AND 0FFh
        .ERROR The wave tables must start on a page boundary
        ENDIF

        END DEMO_ENTRY
