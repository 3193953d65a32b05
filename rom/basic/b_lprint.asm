; LPRINT and LLIST: PRINT and LIST to the printer.

B_LPRINT:
        CALL B_TOPRINTER
        CALL B_PRINT
        JR B_TOVIDEO
B_LLIST:
        CALL B_TOPRINTER
        CALL B_LIST
B_TOVIDEO:
        XOR A
        LD (OUTDEV),A
        RET
B_TOPRINTER:
        PUSH AF
        LD A,1
        LD (OUTDEV),A
        POP AF
        RET
