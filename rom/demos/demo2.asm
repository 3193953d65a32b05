; Demonstration 2: "pond" plasma on the 128 x 48 block grid.
;
; Two wave sources send rings across the screen; where their sum crosses a
; threshold a block is lit, so the interference bands drift and merge. At
; start the program tabulates square roots (the distance for every offset);
; for each placement of the sources it then fills a table with the distance
; of every block from both, kept in cell order (the six blocks of a cell one
; after the other), so drawing a frame is a straight run through that table.
; Every few hundred frames the sources move to new places.
;
; Memory: program from 5500h; root table, distance table and stack above it.

        ORG 5500h

DEMO_LOAD:
DEMO_ENTRY:
        DI
        LD SP,P_STACK_TOP
        CALL DemoSeedRandom
        LD A,BLANK
        CALL DemoFillScreen
        CALL P_BuildRoots
P_NewScene:
        CALL P_PickSources
        CALL P_BuildTable
        LD HL,P_FRAMES_PER_SCENE
        LD (P_FrameCount),HL
P_FrameLoop:
        ; the two ring systems travel at different speeds and directions
        LD A,(P_Phase1)
        SUB 3
        LD (P_Phase1),A
        LD A,(P_Phase2)
        ADD A,2
        LD (P_Phase2),A
        CALL P_DrawFrame
        LD BC,P_FRAME_DELAY
        CALL DemoDelay
        LD HL,(P_FrameCount)
        DEC HL
        LD (P_FrameCount),HL
        LD A,H
        OR L
        JR NZ,P_FrameLoop
        JR P_NewScene

P_FRAMES_PER_SCENE EQU 300
P_FRAME_DELAY      EQU 200

; Places the two sources at random: one upper left, one lower right, so
; their rings cross at an angle.
P_PickSources:
        CALL DemoRandom
        LD A,L
        AND 1Fh
        ADD A,16                ; x 16..47
        LD (P_Src1X),A
        LD A,H
        AND 0Fh
        ADD A,4                 ; y 4..19
        LD (P_Src1Y),A
        CALL DemoRandom
        LD A,L
        AND 1Fh
        ADD A,80                ; x 80..111
        LD (P_Src2X),A
        LD A,H
        AND 0Fh
        ADD A,28                ; y 28..43
        LD (P_Src2Y),A
        RET

; Fills P_TABLE: for each cell (row by row), for each of its six blocks in
; bit order, the distance byte from source 1 then from source 2.
P_BuildTable:
        LD IX,P_TABLE
        LD C,0                  ; block row of the cell's top
P_BuildRow:
        LD B,0                  ; block column of the cell's left
P_BuildCell:
        PUSH BC
        CALL P_BuildBlockPair   ; top row
        INC C
        CALL P_BuildBlockPair   ; middle row
        INC C
        CALL P_BuildBlockPair   ; bottom row
        POP BC
        INC B
        INC B
        LD A,B
        CP 128
        JR NZ,P_BuildCell
        INC C
        INC C
        INC C
        LD A,C
        CP 48
        JR NZ,P_BuildRow
        RET

; The left and right block of one row of a cell: B = x, C = y. Keeps BC.
P_BuildBlockPair:
        CALL P_BuildBlock
        INC B
        CALL P_BuildBlock
        DEC B
        RET

; Stores the two distance bytes of block (B, C) at IX and advances IX.
P_BuildBlock:
        LD A,(P_Src1X)
        LD D,A
        LD A,(P_Src1Y)
        LD E,A
        CALL P_Distance
        LD (IX+0),A
        LD A,(P_Src2X)
        LD D,A
        LD A,(P_Src2Y)
        LD E,A
        CALL P_Distance
        LD (IX+1),A
        INC IX
        INC IX
        RET

; A = low byte of the scaled distance from (B, C) to (D, E), looked up in
; the root table. Keeps BC and IX.
P_Distance:
        LD A,C
        SUB E
        JR NC,P_DyPositive
        NEG
P_DyPositive:
        LD H,A
        LD L,0
        SRL H
        RR L                    ; HL = 128 dy
        LD A,B
        SUB D
        JR NC,P_DxPositive
        NEG
P_DxPositive:
        OR L
        LD L,A
        LD A,H
        ADD A,HIGH P_ROOTS
        LD H,A
        LD A,(HL)
        RET

; Fills P_ROOTS[dy][dx] (dy 0..47, dx 0..127) with the low byte of
; r = floor(sqrt(N)), N = (8 dx)^2 + (11 dy)^2. A block is 3 dots wide and
; 4 scan lines high, so 8 and 11 per block keep the rings round. Along a row
; r only grows, so it is counted up from its value one block before, keeping
; D = N - (r + 1)^2 (in HL; it stays within -2300..16400) and T = 2 r + 1
; (in DE): while D >= 0, r = r + 1, T = T + 2, D = D - T. From dx to dx + 1,
; N grows by 64 (2 dx + 1).
P_BuildRoots:
        LD IX,P_ROOTS
        XOR A
        LD (P_Dy),A
P_RootRow:
        LD A,(P_Dy)
        LD L,A
        LD H,0
        CALL P_Times11          ; r = 11 dy at dx = 0
        LD B,L                  ; low byte of r
        ADD HL,HL
        INC HL
        EX DE,HL                ; T
        LD HL,0
        OR A
        SBC HL,DE               ; D = (11 dy)^2 - (11 dy + 1)^2 = -T
        LD A,64
        LD (P_NStep),A
        XOR A
        LD (P_NStep + 1),A
        LD A,128
        LD (P_Count),A
P_RootCount:
        BIT 7,H
        JR NZ,P_RootFound
        INC B
        INC DE
        INC DE
        OR A
        SBC HL,DE
        JR P_RootCount
P_RootFound:
        LD (IX+0),B
        INC IX
        PUSH DE
        LD DE,(P_NStep)
        ADD HL,DE               ; D = D + step
        LD A,E
        ADD A,128
        LD E,A
        JR NC,P_StepDone
        INC D
P_StepDone:
        LD (P_NStep),DE         ; step = step + 128
        POP DE
        LD A,(P_Count)
        DEC A
        LD (P_Count),A
        JR NZ,P_RootCount
        LD A,(P_Dy)
        INC A
        LD (P_Dy),A
        CP 48
        JR NZ,P_RootRow
        RET

; HL = 11 HL. Destroys DE.
P_Times11:
        LD D,H
        LD E,L
        ADD HL,HL
        ADD HL,HL
        ADD HL,DE
        ADD HL,HL
        ADD HL,DE
        RET

; One block of the current cell: the two distances (at IX + off, IX + off + 1)
; index the sine table with their phases in D and E; the sum of both waves
; lights the block where its bit 5 is set. The lit bit rotates into B.
P_BLOCK MACRO off
        LD A,(IX+off)
        ADD A,D
        LD L,A
        LD C,(HL)
        LD A,(IX+off+1)
        ADD A,E
        LD L,A
        LD A,(HL)
        ADD A,C
        AND 20h
        ADD A,0E0h
        RR B
        ENDM

; Draws one frame straight into video memory.
P_DrawFrame:
        LD A,(P_Phase1)
        LD D,A
        LD A,(P_Phase2)
        LD E,A
        EXX
        LD HL,VIDEO
        LD BC,VIDEO_SIZE
        EXX
        LD IX,P_TABLE
        LD H,HIGH P_SINE
P_DrawCell:
        LD B,80h                ; bit 7 set, rotates down to a graphics code
        P_BLOCK 0
        P_BLOCK 2
        P_BLOCK 4
        P_BLOCK 6
        P_BLOCK 8
        P_BLOCK 10
        LD A,B
        RRCA
        RRCA
        LD BC,12
        ADD IX,BC
        EXX
        LD (HL),A
        INC HL
        DEC BC
        LD A,B
        OR C
        EXX
        JP NZ,P_DrawCell
        RET

        INCLUDE "demo_common.inc"

P_Phase1: DB 0
P_Phase2: DB 0
P_Src1X:  DB 0
P_Src1Y:  DB 0
P_Src2X:  DB 0
P_Src2Y:  DB 0
P_FrameCount: DW 0
P_Dy:         DB 0
P_Count:      DB 0
P_NStep:      DW 0

        DS (256 - ($ AND 255)) AND 255
P_SINE:
        INCLUDE "sine_table.inc"

DEMO_LOAD_END:
P_END           EQU $
P_ROOTS         EQU (P_END + 255) AND 0FF00h
P_TABLE         EQU P_ROOTS + 48 * 128
P_TABLE_SIZE    EQU 1024 * 12
P_STACK_TOP     EQU P_TABLE + P_TABLE_SIZE + 256

; Everything the program touches outside video memory lies in
; DEMO_LOAD .. DEMO_AREA_END (code, tables, stack).
DEMO_AREA_END   EQU P_STACK_TOP

        IF DEMO_AREA_END LT DEMO_LOAD_END
        .ERROR The tables run past the end of memory
        ENDIF
        IF P_SINE AND 0FFh
        .ERROR The sine table must start on a page boundary
        ENDIF

        END DEMO_ENTRY
