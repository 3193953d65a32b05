; Demonstration 2: "pond" plasma on the 128 x 48 block grid.
;
; Two wave sources send rings across the screen; where their sum crosses a
; threshold a block is lit, so the interference bands drift and merge. The
; distance of every block from both sources is computed once into a table
; kept in cell order (six blocks of a cell one after the other), so drawing a
; frame is a straight run through that table. Every few hundred frames the
; sources move to new places.
;
; Memory: program from 5500h, distance table and stack above it.

        ORG 5500h

DEMO_LOAD:
DEMO_ENTRY:
        DI
        LD SP,P_STACK_TOP
        CALL DemoSeedRandom
        LD A,BLANK
        CALL DemoFillScreen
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

; Places the two sources at random, one in the left half, one in the right.
P_PickSources:
        CALL DemoRandom
        LD A,L
        AND 3Fh                 ; x 0..63
        LD (P_Src1X),A
        LD A,H
        AND 1Fh
        ADD A,8                 ; y 8..39
        LD (P_Src1Y),A
        CALL DemoRandom
        LD A,L
        AND 3Fh
        ADD A,64                ; x 64..127
        LD (P_Src2X),A
        LD A,H
        AND 1Fh
        ADD A,8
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

; A = low byte of the scaled distance from (B, C) to (D, E). A block is 3
; dots wide and 4 scan lines high, so x counts 6 and y counts 8 per block to
; keep the rings round; max + 3/8 min approximates the Euclidean length.
; Keeps BC and IX.
P_Distance:
        LD A,C
        SUB E
        JR NC,P_DyPositive
        NEG
P_DyPositive:
        LD L,A
        LD H,0
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL               ; 8 dy
        PUSH HL
        LD A,B
        SUB D
        JR NC,P_DxPositive
        NEG
P_DxPositive:
        LD L,A
        LD H,0
        ADD HL,HL
        LD D,H
        LD E,L
        ADD HL,HL
        ADD HL,DE               ; 6 dx
        POP DE                  ; 8 dy
        OR A
        SBC HL,DE
        JR NC,P_DxIsMax
        ADD HL,DE
        EX DE,HL                ; HL = 8 dy (max), DE = 6 dx (min)
        JR P_Combine
P_DxIsMax:
        ADD HL,DE               ; HL = 6 dx (max), DE = 8 dy (min)
P_Combine:
        PUSH HL
        LD H,D
        LD L,E
        ADD HL,HL
        ADD HL,DE               ; 3 min
        SRL H
        RR L
        SRL H
        RR L
        SRL H
        RR L
        POP DE
        ADD HL,DE
        LD A,L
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

        DS (256 - ($ AND 255)) AND 255
P_SINE:
        INCLUDE "sine_table.inc"

DEMO_LOAD_END:
P_END           EQU $
P_TABLE         EQU (P_END + 255) AND 0FF00h
P_TABLE_SIZE    EQU 1024 * 12
P_STACK_TOP     EQU P_TABLE + P_TABLE_SIZE + 256

        END DEMO_ENTRY
