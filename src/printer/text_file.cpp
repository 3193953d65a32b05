/*
 * Saves listing text to a file, and picks the name to save it under.
 */
#include "printer/text_file.h"

#include <cstring>

#include "common/whole_file.h"

namespace kelvane {

std::string SaveTextFile(const std::filesystem::path& file, std::string_view text) {
    const int error = WriteWholeFile(file, text);
    if (error == 0) return {};
    return "Cannot save \"" + file.string() + "\": " + std::strerror(error);
}

std::filesystem::path TextFileName(const std::filesystem::path& chosen) {
    std::error_code error;
    // A name already carrying an extension, a path ending in a separator, or an existing directory
    // comes back as given. Otherwise "out" becomes "out.txt". The error code only keeps
    // is_directory from throwing, so an unreadable or missing path counts as a plain name.
    if (chosen.empty() || chosen.has_extension() || !chosen.has_filename() || std::filesystem::is_directory(chosen, error))
        return chosen;
    std::filesystem::path named = chosen;
    named += ".txt";
    return named;
}

} // namespace kelvane
