; The power operator's last step.

; Our LOG and EXP err below where Level II's err above for some whole
; powers (10^2 was 99.99999, so INT(10^2) was 99): a result 8 to 16 units of
; the last place below a whole number below 2^18 becomes that number. Above
; 2^18 the window and our errors above a whole number (78^3 is 474552.72)
; could reach the next one.
        DB 000h,008h,000h,000h,081h ; 1 + 2^-20
F_SNAPK EQU $-8                 ; (F_LDARG takes eight bytes)
F_SNAP:
        LD A,(F_FACE)
        CP 93h
        RET NC
        CALL B_PUSHFAC          ; r
        LD HL,F_SNAPK
        CALL F_MULK
        CALL F_INT
        CALL F_ARGPOP           ; ARG = that, floored; FAC = r
        CALL F_CMP
        JP M,F_SWAP             ; a whole number crossed: it
        RET
