#pragma once
// Writes a whole file or nothing: the bytes go to a new file beside the
// target, which replaces the target only once everything is written.
#include <filesystem>
#include <string_view>

namespace kelvane {

// 0 on success, else the errno of what failed; on failure the target is left
// as it was and no temporary file remains.
int WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace kelvane
