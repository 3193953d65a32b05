#pragma once
// Writes a whole text file or nothing: the text goes to a new file beside the
// target, which replaces the target only once everything is written.
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvane {

// Empty on success, else one line that says what failed; on failure the target
// is left as it was.
std::string SaveTextFile(const std::filesystem::path& file, std::string_view text);

// The name a listing is saved under: ".txt" added when the file name has no
// extension of its own (a directory's name is left for the save to refuse).
std::filesystem::path TextFileName(const std::filesystem::path& chosen);

} // namespace kelvane
