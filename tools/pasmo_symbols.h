#pragma once
// pasmo's symbol file, read by make_cmd and by the demonstration tests.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kelvane {

// One symbol a line: "NAME<tabs>EQU 01234H". Other lines are skipped.
inline std::map<std::string, unsigned> ReadPasmoSymbols(const std::string &path) {
  std::map<std::string, unsigned> symbols;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, equ, value;
    if (!(fields >> name >> equ >> value) || equ != "EQU") continue;
    if (value.ends_with('H') || value.ends_with('h')) value.pop_back();
    symbols[name] = static_cast<unsigned>(std::stoul(value, nullptr, 16));
  }
  return symbols;
}

}  // namespace kelvane
