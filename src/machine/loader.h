#pragma once
// Load modules (.cmd/.trs disk program dumps and the embedded demonstrations):
// records that place blocks of bytes in memory and end with an entry address.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/host.h"
#include "machine/image_store.h"
#include "memory/memory.h"

namespace kelvane {

// Delivers the next byte of a source, or nothing once the source is exhausted.
using tByteReader = std::function<std::optional<uint8_t>()>;

// One record as the loader reads it; its Length data bytes follow in the source.
// Transfer: the record ends the module and Address is the entry point.
struct tLoadRecord {
    uint8_t Type = 0;
    uint16_t Address = 0;
    size_t Length = 0;
    bool Transfer = false;
};

// Reads the records of a module one after another. A record type without a length
// byte carries as many bytes as the record before it (none at first).
class tRecordReader {
public:
    // The next record, its data left in the source; nothing once the source ends
    // before the record's address is complete.
    std::optional<tLoadRecord> Next(const tByteReader& next);

private:
    size_t Length = 0;
};

// Reads records from next until a transfer record or the end of the source and
// stores their data straight into Ram (no write protection, no drawing). Bytes a
// record would place beyond FFFFh are dropped. Returns the last address read: the
// entry point when the source ends with a transfer record.
uint16_t ReadRecords(tMemory& memory, const tByteReader& next);

// The extension as the loader sees it: whatever follows the first "." among the
// last four characters of the name, empty when they hold no ".".
std::string ProgramFileExtension(std::string_view fileName);
// The same, of the name without the blanks around it, in upper case.
std::string UpperProgramFileExtension(std::string_view fileName);

// The name (blanks around it ignored) has the extension CMD or TRS, in any case.
bool IsLoadModuleName(std::string_view fileName);

// The file dialog of the commands that load a file into memory (the console's
// "&Run cmd file..." and the debugger's "Load"), offering fileName, with the
// disk-program filter chosen.
tFileDialogRequest LoadIntoMemoryRequest(std::string fileName);

// Loads a load-module file and returns its entry point. Names of any other
// extension are not opened and give nothing. A file that cannot be opened loads
// nothing and gives 0000h, like a file without records.
std::optional<uint16_t> LoadProgramFile(tMemory& memory, std::string_view fileName);

// Why a program file named by the user cannot be loaded: not a disk program by its
// name, missing, or unreadable. Empty when it can be loaded.
std::string ProgramFileProblem(std::string_view fileName);

// Loads embedded image n as a load module and returns its entry point.
uint16_t LoadDemoProgram(tMemory& memory, tImageStore& images, int n);

} // namespace kelvane
