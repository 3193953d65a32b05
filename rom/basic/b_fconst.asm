; Constants as doubles (a single uses the top four bytes).
F_ONE: DB 000h,000h,000h,000h,000h,000h,000h,081h ; 1
F_HALF: DB 000h,000h,000h,000h,000h,000h,000h,080h ; 0.5
F_LN2: DB 07Ah,0CFh,0D1h,0F7h,017h,072h,031h,080h ; ln 2
F_LOG2E: DB 0F1h,017h,05Ch,029h,03Bh,0AAh,038h,081h ; 1 / ln 2
F_SQRTH: DB 065h,0DEh,0F9h,033h,0F3h,004h,035h,080h ; sqrt(1/2)
; SIN, COS, TAN and ATN work in single precision only: their constants keep
; the byte that rounds the single and the single itself; the three bytes
; F_LDARG takes before them are the end of the constant before.
F_TWOPI EQU $-3
        DB 0A2h,0DAh,00Fh,049h,083h ; 2 pi
F_HALFPI EQU $-3
        DB 0A2h,0DAh,00Fh,049h,081h ; pi / 2
F_SIXTHPI EQU $-3
        DB 0C1h,091h,00Ah,006h,080h ; pi / 6
F_SQRT3 EQU $-3
        DB 042h,0D7h,0B3h,05Dh,081h ; sqrt 3
F_TAN15 EQU $-3
        DB 0F4h,0A2h,030h,009h,07Fh ; tan 15 degrees
F_P10TAB:                       ; 10
        DB 000h,000h,000h,000h,000h,000h,020h,084h
