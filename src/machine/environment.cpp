/*
 * Wraps getenv as a tEnvironment: each call looks the variable up afresh and copies its value, or
 * gives nothing when it is unset.
 */
#include "machine/environment.h"

#include <cstdlib>

namespace kelvane {

tEnvironment ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string{value};
    };
}

} // namespace kelvane
