// make_cmd: turns an assembled demonstration program into a load module.
//
//   make_cmd <program.bin> <program.sym> <out.cmd>
//
// The binary is pasmo's raw output (it starts at the lowest address the
// source assembled); the symbol file names the pieces to emit:
//   DEMO_ENTRY                      transfer address (required)
//   DEMO_LOAD .. DEMO_LOAD_END      bytes loaded with type-01h records (required)
//   DEMO_SCREEN .. DEMO_SCREEN_END  optional bytes loaded first with type-07h records
// Ranges are half-open: the END label is the first address after the range.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pasmo_symbols.h"

namespace {

using tSymbols = std::map<std::string, unsigned>;

std::optional<unsigned> Find(const tSymbols &symbols, const std::string &name) {
  auto it = symbols.find(name);
  if (it == symbols.end()) return std::nullopt;
  return it->second;
}

void PutAddress(std::vector<uint8_t> &out, unsigned address) {
  out.push_back(static_cast<uint8_t>(address & 0xFFu));
  out.push_back(static_cast<uint8_t>((address >> 8) & 0xFFu));
}

// Type-01h records carry up to 256 bytes (length byte = count + 2, modulo 256);
// type-07h records cannot express 256, so they carry at most 254.
void EmitRange(std::vector<uint8_t> &out, uint8_t type, const std::vector<uint8_t> &binary,
               unsigned origin, unsigned begin, unsigned end) {
  const unsigned most = type == 0x01 ? 256u : 254u;
  for (unsigned address = begin; address < end;) {
    const unsigned count = std::min(most, end - address);
    out.push_back(type);
    out.push_back(static_cast<uint8_t>((count + 2) & 0xFFu));
    PutAddress(out, address);
    for (unsigned i = 0; i < count; ++i) out.push_back(binary[address - origin + i]);
    address += count;
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_cmd <program.bin> <program.sym> <out.cmd>\n");
    return 2;
  }
  std::ifstream binFile(argv[1], std::ios::binary);
  if (!binFile) {
    std::fprintf(stderr, "make_cmd: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> binary((std::istreambuf_iterator<char>(binFile)),
                                    std::istreambuf_iterator<char>());
  const tSymbols symbols = kelvane::ReadPasmoSymbols(argv[2]);
  const auto entry = Find(symbols, "DEMO_ENTRY");
  const auto load = Find(symbols, "DEMO_LOAD");
  const auto loadEnd = Find(symbols, "DEMO_LOAD_END");
  const auto screen = Find(symbols, "DEMO_SCREEN");
  const auto screenEnd = Find(symbols, "DEMO_SCREEN_END");
  if (!entry || !load || !loadEnd || *loadEnd < *load || screen.has_value() != screenEnd.has_value() ||
      (screen && *screenEnd < *screen)) {
    std::fprintf(stderr, "make_cmd: %s needs DEMO_ENTRY, DEMO_LOAD/DEMO_LOAD_END "
                         "(and optionally DEMO_SCREEN/DEMO_SCREEN_END)\n", argv[2]);
    return 1;
  }
  const unsigned origin = screen ? std::min(*screen, *load) : *load;
  const unsigned last = screen ? std::max(*screenEnd, *loadEnd) : *loadEnd;
  if (last - origin > binary.size()) {
    std::fprintf(stderr, "make_cmd: %s is shorter than its symbols say\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> out;
  if (screen) EmitRange(out, 0x07, binary, origin, *screen, *screenEnd);
  EmitRange(out, 0x01, binary, origin, *load, *loadEnd);
  out.push_back(0x02);
  out.push_back(0x02);
  PutAddress(out, *entry);
  std::ofstream outFile(argv[3], std::ios::binary);
  outFile.write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!outFile) {
    std::fprintf(stderr, "make_cmd: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
