#pragma once
// The running program's variables, read from the interpreter's tables: the
// simple variables (from the end of the program to the start of the arrays)
// and the arrays (up to the start of free memory). Each entry is its type
// (2 integer, 3 string, 4 single, 8 double, also its value's size), the
// second and then the first character of its name, then the value; an array
// has after its name the bytes that follow up to the next array, the number
// of dimensions, each dimension's size (the first dimension first), then the
// elements, the first subscript varying fastest. Damaged tables are read as
// far as they are sound.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basic/program.h"

namespace kelvane {

inline constexpr uint16_t ArraysStartPointer = 0x40FB;
inline constexpr uint16_t FreeStartPointer = 0x40FD;
inline constexpr uint16_t StringSpaceStartPointer = 0x40A0;
inline constexpr uint16_t MemoryTopPointer = 0x40B1;

enum class tBasicType : uint8_t { Integer = 2, String = 3, Single = 4, Double = 8 };

struct tBasicVariable {
    std::string Name;                 // with its type's suffix, none for single: A, A%, A$, A#
    tBasicType Type = tBasicType::Single;
    uint16_t Address = 0;             // of the value; of the first element for an array
    std::vector<uint16_t> Dimensions; // each dimension's size; empty for a simple variable
    bool IsArray() const { return !Dimensions.empty(); }
    uint32_t Elements() const;
};

struct tBasicVariables {
    std::vector<tBasicVariable> Simple, Arrays;
    std::string Problem; // empty when both tables are sound
};

tBasicVariables ReadVariables(const tRamImage& ram);

// The value at `address` as PRINT shows it (numbers as FormatSingle and the
// others; a string as its characters).
std::string ValueText(const tRamImage& ram, tBasicType type, uint16_t address);

// Subscripts of element `index` of an array ("(2,0)").
std::string SubscriptText(const tBasicVariable& array, uint32_t index);

// Every variable as "NAME = value" and every array element as
// "NAME(i,j) = value", strings in quotes, one to a line.
std::string VariablesText(const tRamImage& ram, const tBasicVariables& variables);

// The variable or element a name stands for, as a program writes it ("A",
// "B$", "N%(3,1)"); a plain name finds the single, else the only variable of
// that name. Nothing when there is none.
struct tVariableRef {
    tBasicType Type = tBasicType::Single;
    uint16_t Address = 0;
};
std::optional<tVariableRef> FindVariable(const tRamImage& ram, std::string_view name);

// Changes a value in place; the problem when it cannot. Numbers take any
// number text that fits the type. A string is changed only in place: the new
// text may be no longer than the current one, and only a string held in
// string space and by no other variable is changed (a constant the program
// assigned lives in the program's own text, which must not change).
std::string SetVariable(tRamImage& ram, std::string_view name, std::string_view value);

} // namespace kelvane
