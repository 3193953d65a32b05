; Demonstration 3: Conway's Game of Life on the 128 x 48 block grid.
;
; The field wraps round at all four edges. It starts from a random soup and
; is sown again when it has settled (its population repeats with a short
; period for a while) or after a long run.
;
; Layout: one 256-byte page per grid row. The low half of a page (offsets
; 0..127) holds the current generation, one byte (0 or 1) per block; the
; high half receives the next generation of that row. A row's new values are
; copied down once the row below has been computed, since nothing needs the
; old values any more. A page above row 0 and one below row 47 hold copies of
; rows 47 and 0 for the vertical wrap.
;
; Memory: program from 6000h, grid pages, column sums and stack above it.

        ORG 6000h

DEMO_LOAD:
DEMO_ENTRY:
        DI
        LD SP,L_STACK_TOP
        CALL DemoSeedRandom
L_NewSoup:
        CALL L_Sow
        CALL L_ClearHistory
        LD HL,0
        LD (L_Generation),HL
        XOR A
        LD (L_Settled),A
L_GenerationLoop:
        CALL L_Draw
        CALL L_Step
        LD BC,L_GENERATION_DELAY
        CALL DemoDelay
        CALL L_CheckSettled
        JR NZ,L_NewSoup
        LD HL,(L_Generation)
        INC HL
        LD (L_Generation),HL
        LD DE,L_MAX_GENERATIONS
        OR A
        SBC HL,DE
        JR NC,L_NewSoup
        JR L_GenerationLoop

L_GENERATION_DELAY EQU 300
L_MAX_GENERATIONS  EQU 1000
L_SETTLED_LIMIT    EQU 40          ; generations of repeating population
L_DENSITY          EQU 90          ; out of 256: chance of a live block

; Fills the field with random live blocks.
L_Sow:
        LD HL,L_ROW0 * 256
L_SowLoop:
        PUSH HL
        CALL DemoRandom
        LD A,L
        CP L_DENSITY
        LD A,H
        POP HL
        LD (HL),0
        JR NC,L_SowFirstDead
        INC (HL)
L_SowFirstDead:
        INC L
        CP L_DENSITY
        LD (HL),0
        JR NC,L_SowSecondDead
        INC (HL)
L_SowSecondDead:
        INC L
        BIT 7,L
        JR Z,L_SowLoop
        LD L,0
        INC H
        LD A,H
        CP L_ROW0 + 48
        JR NZ,L_SowLoop
        RET

; Computes the next generation; the population ends in L_Population.
L_Step:
        ; wrap copies: row 47 above row 0, row 0 below row 47
        LD HL,256 * (L_ROW0 + 47)
        LD DE,256 * (L_ROW0 - 1)
        LD BC,128
        LDIR
        LD HL,L_ROW0 * 256
        LD DE,256 * (L_ROW0 + 48)
        LD BC,128
        LDIR
        EXX
        LD HL,0                 ; population, counted in the shadow HL
        EXX
        LD H,L_ROW0
L_StepRow:
        ; column sums of this row and its neighbours: CS[x] at offset x + 1
        LD L,0
        LD DE,L_SUMS * 256 + 1
        LD B,128
L_SumLoop:
        LD A,(HL)
        DEC H
        ADD A,(HL)
        INC H
        INC H
        ADD A,(HL)
        DEC H
        LD (DE),A
        INC L
        INC E
        DJNZ L_SumLoop
        LD A,(L_SUMS * 256 + 128)       ; CS[-1] = CS[127]
        LD (L_SUMS * 256),A
        LD A,(L_SUMS * 256 + 1)         ; CS[128] = CS[0]
        LD (L_SUMS * 256 + 129),A
        ; new states: the sum of the 3 x 3 square, the block itself included,
        ; is 3 for a birth or survival, 4 for survival of a live block
        LD A,(L_SUMS * 256)
        LD B,A                  ; CS[x - 1]
        LD A,(L_SUMS * 256 + 1)
        LD C,A                  ; CS[x]
        LD E,1
        LD L,0
L_CellLoop:
        INC E
        LD A,(DE)               ; CS[x + 1]
        ADD A,B
        ADD A,C
        LD B,C
        CP 3
        JR Z,L_Alive
        CP 4
        LD A,0
        JR NZ,L_Store
        OR (HL)
        JR Z,L_Store
L_Alive:
        EXX
        INC HL
        EXX
        LD A,1
L_Store:
        SET 7,L
        LD (HL),A
        RES 7,L
        LD A,(DE)
        LD C,A
        INC L
        BIT 7,L
        JR Z,L_CellLoop
        ; the row above is no longer needed: move its new values down
        LD A,H
        CP L_ROW0
        CALL NZ,L_CommitAbove
        INC H
        LD A,H
        CP L_ROW0 + 48
        JP NZ,L_StepRow
        CALL L_CommitAbove
        EXX
        LD (L_Population),HL
        EXX
        RET

; Copies the new half of the page above H into its current half. Keeps H.
L_CommitAbove:
        PUSH HL
        DEC H
        LD L,128
        LD D,H
        LD E,0
        LD BC,128
        LDIR
        POP HL
        RET

; Z clear when the field should be sown again: it died out, or its
; population has equalled the one six generations earlier (so periods 1, 2,
; 3 and 6) for a while.
L_CheckSettled:
        LD DE,(L_History)       ; population six generations ago
        LD HL,L_History + 2
        CALL L_ShiftHistory
        LD HL,(L_Population)
        LD (L_History + 10),HL
        LD A,H
        OR L
        JR Z,L_SowAgain
        OR A
        SBC HL,DE
        JR Z,L_Repeats
        XOR A
        LD (L_Settled),A
        RET                     ; Z set: keep going
L_Repeats:
        LD A,(L_Settled)
        INC A
        LD (L_Settled),A
        CP L_SETTLED_LIMIT
        JR NC,L_SowAgain
        XOR A
        RET
L_SowAgain:
        OR 1                    ; Z clear
        RET

; Moves the ten newest history bytes down by one entry. Keeps DE.
L_ShiftHistory:
        PUSH DE
        LD DE,L_History
        LD BC,10
        LDIR
        POP DE
        RET

; Forgets the populations of the previous soup.
L_ClearHistory:
        LD HL,L_History
        LD B,12
L_ClearHistoryLoop:
        LD (HL),0FFh
        INC HL
        DJNZ L_ClearHistoryLoop
        RET

; Packs the field into video memory, six blocks per cell.
L_Draw:
        LD DE,VIDEO
        LD H,L_ROW0
L_DrawRow:
        LD L,0
L_DrawCell:
        LD B,80h
        LD C,H
        LD A,(HL)
        RRA
        RR B
        INC L
        LD A,(HL)
        RRA
        RR B
        DEC L
        INC H
        LD A,(HL)
        RRA
        RR B
        INC L
        LD A,(HL)
        RRA
        RR B
        DEC L
        INC H
        LD A,(HL)
        RRA
        RR B
        INC L
        LD A,(HL)
        RRA
        RR B
        INC L
        LD H,C
        LD A,B
        RRCA
        RRCA
        LD (DE),A
        INC DE
        BIT 7,L
        JR Z,L_DrawCell
        INC H
        INC H
        INC H
        LD A,H
        CP L_ROW0 + 48
        JR NZ,L_DrawRow
        RET

        INCLUDE "demo_common.inc"

L_Generation:    DW 0
L_Population:    DW 0
L_Settled:       DB 0
L_History:       DS 12

DEMO_LOAD_END:

L_PAGE0         EQU (DEMO_LOAD_END + 255) / 256     ; first free page
L_ROW0          EQU L_PAGE0 + 1                     ; page of grid row 0
L_SUMS          EQU L_ROW0 + 49                     ; column sums
L_STACK_TOP     EQU (L_SUMS + 2) * 256

; Everything the program touches outside video memory lies in
; DEMO_LOAD .. DEMO_AREA_END (code, tables, stack).
DEMO_AREA_END   EQU L_STACK_TOP

        IF DEMO_AREA_END LT DEMO_LOAD_END
        .ERROR The tables run past the end of memory
        ENDIF

        END DEMO_ENTRY
