; Placeholder BASIC until the real one arrives: READY and an echo loop.
        ORG 0A7Fh
B_COLD:
B_REENTRY:
B_SNERR:
        LD HL,(MEMTOP)
        LD SP,HL
        LD HL,_ready
        CALL SPRINT
_loop:
        LD A,'>'
        CALL 0033h
        LD HL,INBUF
        LD B,60
        CALL 0040h
        JR _loop
_ready:
        DB "READY",0Dh,0
