; Z80 workloads of the benchmarks (bench/z80_workloads.h holds the assembled
; bytes): pasmo z80_workloads.asm z80_workloads.bin z80_workloads.sym
T0      equ 54h
        org 5000h
; CRC-32 of the 16 KB at 8000h, again and again; RESULT holds the last one.
crc32:  ld hl,0FFFFh
        ld (CRC),hl
        ld (CRC+2),hl
        ld iy,8000h
        ld a,64
pages:  exx
        ld b,0
        exx
        push af
        call block
        pop af
        dec a
        jr nz,pages
        ld hl,(CRC)
        call cpl16
        ld (RESULT),hl
        ld hl,(CRC+2)
        call cpl16
        ld (RESULT+2),hl
        jp crc32
cpl16:  ld a,l
        cpl
        ld l,a
        ld a,h
        cpl
        ld h,a
        ret
; Folds B' bytes (0: 256) from IY on into CRC (reflected, EDB88320h) through
; the tables T0..T3 at 5400h..57FFh, byte 0..3 of each entry.
block:  ld bc,(CRC+2)
        ld de,(CRC)
byte:   ld a,(iy+0)
        inc iy
        xor e
        ld l,a
        ld h,T0
        ld a,(hl)
        xor d
        ld e,a
        inc h
        ld a,(hl)
        xor c
        ld d,a
        inc h
        ld a,(hl)
        xor b
        ld c,a
        inc h
        ld b,(hl)
        exx
        dec b
        exx
        jr nz,byte
        ld (CRC),de
        ld (CRC+2),bc
        ret
; Exerciser-like: load the registers from STATE, run one instruction of each
; group, fold the registers, flags and SCRATCH into CRC, step STATE, show
; progress on the screen, repeat.
exer:   ld hl,0FFFFh
        ld (CRC),hl
        ld (CRC+2),hl
test:   ld sp,STATE
        pop af
        pop bc
        pop de
        pop hl
        ld sp,STACK
        ld ix,SCRATCH
        ld iy,SCRATCH
        add a,b
        adc hl,de
        sbc a,(iy+2)
        rlc (ix+1)
        sra c
        daa
        inc d
        rra
        add hl,bc
        cpi
        bit 3,(ix+3)
        neg
        ld sp,SAVE+8
        push hl
        push de
        push bc
        push af
        ld sp,STACK
        ld iy,SAVE
        exx
        ld b,12
        exx
        call block
        ld hl,STATE
        ld de,STEP
        ld b,8
        or a
vary:   ld a,(de)
        adc a,(hl)
        ld (hl),a
        inc hl
        inc de
        djnz vary
        ld a,(CRC)
        ld (3FFFh),a    ; progress, in the screen's last cell
        jp test
CRC:    ds 4
RESULT: ds 4
STATE:  db 0C5h,12h,34h,56h,78h,9Ah,0BCh,0DEh
STEP:   db 13h,25h,37h,49h,5Bh,6Dh,7Fh,81h
SAVE:   ds 8
SCRATCH: db 11h,22h,33h,44h
        ds 16
STACK   equ 5FF0h
