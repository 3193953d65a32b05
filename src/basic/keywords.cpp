/*
 * Maps a token byte to its keyword by direct indexing into a fixed table, with no search. Bytes
 * outside 80h-FBh map to the empty string.
 */
#include "basic/keywords.h"

#include <array>

namespace kelvane {
namespace {

// Entry i is the keyword of token 80h+i, giving 124 entries for 80h-FBh. For example, 80h gives
// "END", B2h gives "PRINT" and FBh gives the apostrophe.
constexpr std::array<std::string_view, 0xFC - TokenFirst> Keywords{
    "END",    "FOR",    "RESET",  "SET",    "CLS",    "CMD",    "RANDOM", "NEXT",   "DATA",    "INPUT",  "DIM",
    "READ",   "LET",    "GOTO",   "RUN",    "IF",     "RESTORE", "GOSUB", "RETURN", "REM",     "STOP",   "ELSE",
    "TRON",   "TROFF",  "DEFSTR", "DEFINT", "DEFSNG", "DEFDBL", "LINE",   "EDIT",   "ERROR",   "RESUME", "OUT",
    "ON",     "OPEN",   "FIELD",  "GET",    "PUT",    "CLOSE",  "LOAD",   "MERGE",  "NAME",    "KILL",   "LSET",
    "RSET",   "SAVE",   "SYSTEM", "LPRINT", "DEF",    "POKE",   "PRINT",  "CONT",   "LIST",    "LLIST",  "DELETE",
    "AUTO",   "CLEAR",  "CLOAD",  "CSAVE",  "NEW",    "TAB(",   "TO",     "FN",     "USING",   "VARPTR", "USR",
    "ERL",    "ERR",    "STRING$", "INSTR", "POINT",  "TIME$",  "MEM",    "INKEY$", "THEN",    "NOT",    "STEP",
    "+",      "-",      "*",      "/",      "[",      "AND",    "OR",     ">",      "=",       "<",      "SGN",
    "INT",    "ABS",    "FRE",    "INP",    "POS",    "SQR",    "RND",    "LOG",    "EXP",     "COS",    "SIN",
    "TAN",    "ATN",    "PEEK",   "CVI",    "CVS",    "CVD",    "EOF",    "LOC",    "LOF",     "MKI$",   "MKS$",
    "MKD$",   "CINT",   "CSNG",   "CDBL",   "FIX",    "LEN",    "STR$",   "VAL",    "ASC",     "CHR$",   "LEFT$",
    "RIGHT$", "MID$",   "'"};

} // namespace

std::string_view KeywordOf(uint8_t token) {
    // Bytes below 80h and FCh-FFh have no entry, so they get the empty view rather than an index
    // past the table.
    if (token < TokenFirst || token > TokenApostrophe) return {};
    return Keywords[token - TokenFirst];
}

} // namespace kelvane
