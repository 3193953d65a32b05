#pragma once
// What a file dropped on the console is taken for, by its extension: a load
// module (.cmd, .trs) is loaded and run, a cassette image (.bas, .cas, the raw
// byte stream of the cassette trap) becomes the tape of the next CLOAD, a disk
// image (.dsk, .jv1, .jv3, .dmk) goes into a drive, and anything else is refused.
#include <string>
#include <string_view>

namespace kelvane {

enum class tDroppedFileKind { Program, Tape, Disk, Refused };

tDroppedFileKind DroppedFileKind(std::string_view fileName);

// The status text for a refused file.
std::string RefusedDropText(std::string_view fileName);

} // namespace kelvane
