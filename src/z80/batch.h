#pragma once
// How much one batch of an execution loop executes: BatchSize counts
// instructions and Delay calls alike, so every counted instruction costs
// 1 + DelayCount units of the budget.
#include <algorithm>
#include <cstdint>

#include "z80/run_control.h"

namespace kelvane {

// Instructions a batch executes after its first one: ceil(BatchSize / (1 +
// DelayCount)); 50 with DelayCount 0, 25 with 1, 1 with 49 or more.
constexpr int32_t CountedBatchInstructions(int32_t batchSize, int32_t delayCount) {
    const int32_t perInstruction = 1 + std::max<int32_t>(delayCount, 0);
    return batchSize <= 0 ? 0 : (batchSize + perInstruction - 1) / perInstruction;
}

inline int32_t CountedBatchInstructions(const tRunControl& control) {
    return CountedBatchInstructions(control.BatchSize, control.DelayCount);
}

} // namespace kelvane
