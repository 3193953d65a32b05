#pragma once
// An environment made of the variables in a map. The map is read at every lookup, so
// a test may change it between calls; it must outlive the environment.
#include <map>
#include <optional>
#include <string>

#include "machine/environment.h"

namespace kelvane::testing {

inline tEnvironment MapEnvironment(const std::map<std::string, std::string>& variables) {
    return [&variables](const char* name) -> std::optional<std::string> {
        auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

} // namespace kelvane::testing
