#pragma once
// Access to environment variables through a function, so that the ROM lookup and
// the lock file place can be tested with any environment.
#include <functional>
#include <optional>
#include <string>

namespace kelvane {

// The value of a variable, or nothing when it is not set.
using tEnvironment = std::function<std::optional<std::string>(const char* name)>;

// The environment of this process.
tEnvironment ProcessEnvironment();

} // namespace kelvane
