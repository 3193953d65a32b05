#pragma once
// The Z80 instruction exercisers of ../shared/z80-exercisers (zexdoc, zexall)
// run on a machine, whole or a chosen few of their groups. They report at
// 4300h: 4305h groups completed, 4306h groups wrong, 4307h 01h when finished,
// 4310h + i the result of the i-th group run (01h right, 02h wrong).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "machine/machine.h"
#include "scripted_host.h"

namespace kelvane::testing {

inline std::filesystem::path ExerciserDirectory() {
    return std::filesystem::path{KELVANE_SOURCE_DIR} / ".." / "shared" / "z80-exercisers";
}

inline constexpr uint16_t ExerciserDone = 0x4305;
inline constexpr uint16_t ExerciserWrong = 0x4306;
inline constexpr uint16_t ExerciserFinished = 0x4307;
inline constexpr uint16_t ExerciserResults = 0x4310;
inline constexpr int ExerciserGroups = 67;

class tExerciser {
public:
    explicit tExerciser(tCpuMode mode) {
        InitMachine(Machine, std::vector<std::filesystem::path>{});
        Machine.Cpu.SetMode(mode);
    }

    bool Load(const std::filesystem::path& file) { return LoadProgramFile(Machine, file.string()); }

    // The program's list of groups: 67 addresses inside the program, then 0000h.
    std::optional<uint16_t> GroupTable() const {
        const auto& ram = Machine.Memory.Ram;
        const auto word = [&](int a) { return static_cast<uint16_t>(ram[a] | (ram[a + 1] << 8)); };
        for (int table = 0x4200; table < 0x9000; ++table) {
            bool found = word(table + 2 * ExerciserGroups) == 0;
            for (int i = 0; found && i < ExerciserGroups; ++i) {
                const uint16_t group = word(table + 2 * i);
                found = group >= 0x4200 && group < 0xA000 && (i == 0 || group > word(table + 2 * (i - 1)));
            }
            if (found) return static_cast<uint16_t>(table);
        }
        return std::nullopt;
    }

    // Leaves only the given groups (numbered from 1, ascending) in the list;
    // their results are then at ExerciserResults + 0, 1, ...
    bool KeepGroups(const std::vector<int>& groups) {
        const auto table = GroupTable();
        if (!table) return false;
        auto& ram = Machine.Memory.Ram;
        int kept = 0;
        for (const int group : groups) {
            ram[*table + 2 * kept] = ram[*table + 2 * (group - 1)];
            ram[*table + 2 * kept + 1] = ram[*table + 2 * (group - 1) + 1];
            ++kept;
        }
        ram[*table + 2 * kept] = ram[*table + 2 * kept + 1] = 0;
        return true;
    }

    // Runs until the program reports it has finished or maxCycles have passed.
    bool RunToEnd(uint64_t maxCycles) {
        tInterruptLines& lines = Machine.Control.Interrupts;
        const uint64_t end = lines.Now() + maxCycles;
        Machine.Control.BatchSize = 1 << 20;
        while (Byte(ExerciserFinished) != 1 && lines.Now() < end) {
            Machine.Cpu.RunBatch();
            Machine.Control.TakeCycles();
        }
        return Byte(ExerciserFinished) == 1;
    }

    uint8_t Byte(uint16_t address) const { return Machine.Memory.Ram[address]; }
    uint64_t Cycles() const { return Machine.Control.Interrupts.Now(); }

    tScriptedHost Host;
    tMachine Machine{Host};
};

} // namespace kelvane::testing
