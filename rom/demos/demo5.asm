; Demonstration 5: a maze is dug, flooded and solved.
;
; The maze lives on the 128 x 48 block grid: cells at odd block coordinates
; (63 x 23 of them), walls lit. A depth-first digger with its own stack
; carves the corridors; then a flood spreads from the entrance (top left)
; one step per frame until the maze is full, and the way back from the exit
; (bottom right) is cleared again, leaving the solution as a dark line.
; The screen itself holds the walls; a byte per cell remembers "visited" and
; the direction the flood came from.
;
; Memory: program from 6C00h, cell bytes, dig stack, flood queue and stack
; above it.

        ORG 6C00h

DEMO_LOAD:
DEMO_ENTRY:
        DI
        LD SP,M_STACK_TOP
        CALL DemoSeedRandom
M_NewMaze:
        CALL M_FillWalls
        CALL M_Dig
        CALL M_Flood
        CALL M_TraceBack
        LD B,M_BLINKS
M_Blink:                        ; the solution flashes a few times
        PUSH BC
        LD B,M_BLINK_PAUSE
        CALL M_Pause
        LD A,1
        LD BC,1
        CALL M_PaintPath
        LD B,M_BLINK_PAUSE
        CALL M_Pause
        XOR A
        LD BC,1
        CALL M_PaintPath
        POP BC
        DJNZ M_Blink
M_Hold:
        LD B,M_HOLD_PAUSE
        CALL M_Pause
        JR M_NewMaze

M_CELLS_X       EQU 63
M_CELLS_Y       EQU 23
M_STRIDE        EQU 64          ; cell index = 64 j + i
M_EXIT          EQU M_STRIDE * (M_CELLS_Y - 1) + M_CELLS_X - 1
M_DIG_DELAY     EQU 900
M_FLOOD_DELAY   EQU 1500
M_TRACE_DELAY   EQU 1500
M_BLINKS        EQU 3
M_BLINK_PAUSE   EQU 3           ; pauses count in steps of 65535 delay counts
M_HOLD_PAUSE    EQU 16

; Lights every block except the right-most column and the bottom row, which
; stay dark as a margin, and forgets all cells.
M_FillWalls:
        LD HL,VIDEO
        LD C,ROWS
M_FillRow:
        LD B,COLUMNS - 1
M_FillCell:
        LD (HL),GFX_FULL
        INC HL
        DJNZ M_FillCell
        LD (HL),GFX_FULL - 2Ah  ; right-hand column of blocks dark
        INC HL
        DEC C
        JR NZ,M_FillRow
        ; bottom block row dark
        LD HL,VIDEO + (ROWS - 1) * COLUMNS
        LD B,COLUMNS
M_FillBottom:
        RES 4,(HL)
        RES 5,(HL)
        INC HL
        DJNZ M_FillBottom
        ; entrance and exit
        LD BC,0 * 256 + 1
        CALL M_BlockOff
        LD BC,256 * (2 * M_CELLS_X) + 2 * M_CELLS_Y - 1
        CALL M_BlockOff
        JP M_ClearCells

; Digs the corridors from the top-left cell.
M_Dig:
        LD IY,M_DIG_STACK
        LD HL,0
        CALL M_VisitCell
        CALL M_CellBlockOff
        LD (IY+0),L
        LD (IY+1),H
M_DigLoop:
        LD L,(IY+0)
        LD H,(IY+1)
        CALL M_OpenNeighbours   ; candidates with unvisited cells behind walls
        LD A,(M_CandidateCount)
        OR A
        JR NZ,M_DigOn
        ; dead end: back up
        DEC IY
        DEC IY
        PUSH IY
        POP DE
        LD HL,M_DIG_STACK - 1
        OR A
        SBC HL,DE
        JR C,M_DigLoop
        RET                     ; back at the start: done
M_DigOn:
        CALL M_PickCandidate    ; A = direction
        LD L,(IY+0)
        LD H,(IY+1)
        PUSH AF
        CALL M_WallBlock
        CALL M_BlockOff
        POP AF
        CALL M_Step             ; HL = the neighbour
        CALL M_VisitCell
        CALL M_CellBlockOff
        INC IY
        INC IY
        LD (IY+0),L
        LD (IY+1),H
        LD BC,M_DIG_DELAY
        CALL DemoDelay
        JR M_DigLoop

; Floods the whole maze from the entrance, one ring of cells per frame. Each
; reached cell keeps the direction it was entered by.
M_Flood:
        CALL M_ClearCells
        LD HL,0
        LD (M_QueueTail),HL
        LD A,5                  ; the start: visited, no direction
        CALL M_MarkCell
        CALL M_CellBlockOn
        LD IX,M_QUEUE
        LD (IX+0),L
        LD (IX+1),H
        LD HL,M_QUEUE + 2
        LD (M_QueueTail),HL
        LD HL,M_QUEUE
        LD (M_QueueHead),HL
M_FloodRing:
        LD HL,(M_QueueTail)
        LD (M_RingEnd),HL
M_FloodCell:
        LD HL,(M_QueueHead)
        LD DE,(M_RingEnd)
        OR A
        SBC HL,DE
        JR Z,M_RingDone
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        LD (M_QueueHead),HL
        EX DE,HL                ; HL = cell
        LD A,0
M_FloodDirection:
        LD (M_Direction),A
        PUSH HL
        CALL M_CanFlow
        JR NZ,M_FloodNext
        LD A,(M_Direction)
        PUSH AF
        CALL M_WallBlock
        CALL M_BlockOn
        POP AF
        CALL M_Step
        LD A,(M_Direction)
        INC A
        CALL M_MarkCell
        CALL M_CellBlockOn
        EX DE,HL
        LD HL,(M_QueueTail)
        LD (HL),E
        INC HL
        LD (HL),D
        INC HL
        LD (M_QueueTail),HL
M_FloodNext:
        POP HL
        LD A,(M_Direction)
        INC A
        CP 4
        JR NZ,M_FloodDirection
        JR M_FloodCell
M_RingDone:
        LD HL,(M_QueueTail)
        LD DE,(M_QueueHead)
        OR A
        SBC HL,DE
        RET Z                   ; every cell is reached
        LD BC,M_FLOOD_DELAY
        CALL DemoDelay
        JR M_FloodRing

; Z set when the flood can pass from cell HL in direction A: the neighbour
; exists, is not reached yet, and the wall between is open (dark).
M_CanFlow:
        CALL M_NeighbourFree
        RET NZ
        LD A,(M_Direction)
        CALL M_WallBlock
        CALL M_BlockTest
        RET

; Walks back from the exit along the recorded directions, darkening the way.
M_TraceBack:
        XOR A
        LD BC,M_TRACE_DELAY
; Walks the way back from the exit, lighting (A = 1) or darkening (A = 0)
; its blocks, with a delay of BC counts (at least 1) after each cell.
M_PaintPath:
        LD (M_PathLight),A
        LD (M_PathDelay),BC
        LD HL,M_EXIT
M_PaintLoop:
        CALL M_CellCoordinates
        CALL M_PathBlock
        CALL M_CellByte
        LD A,(DE)
        CP 5
        RET Z                   ; the start
        DEC A
        XOR 1                   ; the opposite direction leads back
        PUSH AF
        CALL M_WallBlock
        CALL M_PathBlock
        POP AF
        CALL M_Step
        LD BC,(M_PathDelay)
        CALL DemoDelay
        JR M_PaintLoop

; Block (B, C) of the way: lit or dark as M_PathLight says. Keeps HL.
M_PathBlock:
        LD A,(M_PathLight)
        OR A
        JP Z,M_BlockOff
        JP M_BlockOn

; Waits B x 65535 delay counts.
M_Pause:
        PUSH BC
        LD BC,0FFFFh
        CALL DemoDelay
        POP BC
        DJNZ M_Pause
        RET

; Collects in M_Candidates the directions from cell HL whose neighbour is
; unvisited. Keeps HL.
M_OpenNeighbours:
        XOR A
        LD (M_CandidateCount),A
M_CandidateLoop:
        LD (M_Direction),A
        CALL M_NeighbourFree
        JR NZ,M_NotCandidate
        LD DE,M_Candidates
        LD A,(M_CandidateCount)
        ADD A,E
        LD E,A
        JR NC,M_CandidateStored
        INC D
M_CandidateStored:
        LD A,(M_Direction)
        LD (DE),A
        LD A,(M_CandidateCount)
        INC A
        LD (M_CandidateCount),A
M_NotCandidate:
        LD A,(M_Direction)
        INC A
        CP 4
        JR NZ,M_CandidateLoop
        RET

; A = one of the collected directions, picked at random.
M_PickCandidate:
        PUSH HL
        CALL DemoRandom
        LD A,(M_CandidateCount)
        LD B,A
        LD A,H                  ; (random x count) / 256 by repeated addition
        LD E,A
        LD D,0
        LD HL,0
M_Scale:
        ADD HL,DE
        DJNZ M_Scale
        LD E,H
        LD HL,M_Candidates
        ADD HL,DE
        LD A,(HL)
        POP HL
        RET

; Z set when cell HL has a neighbour in direction (M_Direction) that is
; inside the maze and not yet visited. Keeps HL.
M_NeighbourFree:
        LD A,(M_Direction)
        PUSH HL
        CP 2
        JR NC,M_Vertical
        ; left or right: the column index must stay in 0..62
        OR A
        LD A,L
        JR NZ,M_Right
        AND M_STRIDE - 1
        JR Z,M_Outside
        JR M_Inside
M_Right:
        AND M_STRIDE - 1
        CP M_CELLS_X - 1
        JR Z,M_Outside
        JR M_Inside
M_Vertical:
        JR NZ,M_Down
        LD DE,M_STRIDE          ; up: not in the top row
        OR A
        SBC HL,DE
        JR C,M_Outside
        JR M_InsideRestored
M_Down:
        LD DE,M_STRIDE * (M_CELLS_Y - 1)
        OR A
        SBC HL,DE
        JR NC,M_Outside
M_InsideRestored:
        POP HL
        PUSH HL
M_Inside:
        LD A,(M_Direction)
        CALL M_Step
        CALL M_CellByte
        LD A,(DE)
        POP HL
        OR A
        RET
M_Outside:
        POP HL
        OR 1
        RET

; HL = the neighbour of cell HL in direction A (0 left, 1 right, 2 up,
; 3 down). Keeps A.
M_Step:
        PUSH AF
        PUSH DE
        ADD A,A
        LD E,A
        LD D,0
        PUSH HL
        LD HL,M_StepTable
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        POP HL
        ADD HL,DE
        POP DE
        POP AF
        RET

M_StepTable:
        DW -1, 1, -M_STRIDE, M_STRIDE

; DE = address of the byte of cell HL.
M_CellByte:
        PUSH HL
        LD DE,M_CELLS
        ADD HL,DE
        EX DE,HL
        POP HL
        RET

M_VisitCell:
        LD A,1
; Stores A as the byte of cell HL. Keeps HL.
M_MarkCell:
        CALL M_CellByte
        LD (DE),A
        RET

; All cells unvisited.
M_ClearCells:
        LD HL,M_CELLS
        LD DE,M_CELLS + 1
        LD BC,M_STRIDE * M_CELLS_Y - 1
        LD (HL),0
        LDIR
        RET

; BC = block coordinates (B = x, C = y) of the wall next to cell HL in
; direction A. Keeps HL.
M_WallBlock:
        PUSH AF
        CALL M_CellCoordinates
        POP AF
        OR A
        JR Z,M_WallLeft
        DEC A
        JR Z,M_WallRight
        DEC A
        JR Z,M_WallUp
        INC C
        RET
M_WallLeft:
        DEC B
        RET
M_WallRight:
        INC B
        RET
M_WallUp:
        DEC C
        RET

; BC = block coordinates of cell HL: x = 2 i + 1, y = 2 j + 1. Keeps HL.
M_CellCoordinates:
        LD A,L
        AND M_STRIDE - 1
        ADD A,A
        INC A
        LD B,A
        PUSH HL
        ADD HL,HL
        ADD HL,HL               ; H = j
        LD A,H
        ADD A,A
        INC A
        LD C,A
        POP HL
        RET

M_CellBlockOff:
        CALL M_CellCoordinates
; Darkens block (B, C). Keeps HL.
M_BlockOff:
        PUSH HL
        CALL M_BlockAddress
        CPL
        AND (HL)
        LD (HL),A
        POP HL
        RET

M_CellBlockOn:
        CALL M_CellCoordinates
; Lights block (B, C). Keeps HL.
M_BlockOn:
        PUSH HL
        CALL M_BlockAddress
        OR (HL)
        LD (HL),A
        POP HL
        RET

; Z set when block (B, C) is dark. Keeps HL.
M_BlockTest:
        PUSH HL
        CALL M_BlockAddress
        AND (HL)
        POP HL
        RET

; HL = cell holding block (B = x, C = y), A = its bit. Destroys DE.
M_BlockAddress:
        LD HL,VIDEO
        LD DE,COLUMNS
        LD A,C
M_RowSearch:
        CP 3
        JR C,M_RowFound
        SUB 3
        ADD HL,DE
        JR M_RowSearch
M_RowFound:
        ADD A,A                 ; 2 (y mod 3) + (x mod 2) selects the bit
        BIT 0,B
        JR Z,M_EvenColumn
        INC A
M_EvenColumn:
        LD E,A
        LD A,B
        SRL A
        PUSH DE
        LD E,A
        ADD HL,DE
        POP DE
        PUSH HL
        LD HL,M_BitMasks
        ADD HL,DE
        LD A,(HL)
        POP HL
        RET

M_BitMasks:
        DB 1, 2, 4, 8, 16, 32

        INCLUDE "demo_common.inc"

M_Direction:      DB 0
M_CandidateCount: DB 0
M_Candidates:     DS 4
M_QueueHead:      DW 0
M_QueueTail:     DW 0
M_RingEnd:        DW 0
M_PathLight:      DB 0
M_PathDelay:      DW 0

DEMO_LOAD_END:

M_CELLS         EQU (DEMO_LOAD_END + 255) AND 0FF00h
M_DIG_STACK     EQU M_CELLS + M_STRIDE * M_CELLS_Y
M_QUEUE         EQU M_DIG_STACK + 2 * M_CELLS_X * M_CELLS_Y + 2
M_STACK_TOP     EQU M_QUEUE + 2 * M_CELLS_X * M_CELLS_Y + 256

; Everything the program touches outside video memory lies in
; DEMO_LOAD .. DEMO_AREA_END (code, tables, stack).
DEMO_AREA_END   EQU M_STACK_TOP

        IF DEMO_AREA_END LT DEMO_LOAD_END
        .ERROR The tables run past the end of memory
        ENDIF

        END DEMO_ENTRY
