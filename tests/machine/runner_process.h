#pragma once
// Starts the built kelvane-run as a user would, with an empty data directory (so
// that no ROM file of the user's is found), and collects what it printed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace kelvane::testing {

inline const std::string RunnerPath = KELVANE_BINARY_DIR "/src/app/kelvane-run";

struct tOutcome {
    int Status = -1;
    std::string Out, Err;
};

inline tOutcome RunRunner(const tTempDir& dir, const std::vector<std::string>& arguments) {
    const auto outFile = dir / "stdout", errFile = dir / "stderr";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", dir.Path.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", dir.Path.c_str(), 1);
        ::dup2(::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        std::vector<char*> argv{const_cast<char*>(RunnerPath.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(RunnerPath.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto text = [](const std::filesystem::path& file) {
        const auto bytes = tTempDir::Read(file);
        return std::string(bytes.begin(), bytes.end());
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text(outFile), text(errFile)};
}

} // namespace kelvane::testing
