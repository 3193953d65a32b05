#include "printer/text_file.h"

#include <cstring>

#include "common/whole_file.h"

namespace kelvane {

std::string SaveTextFile(const std::filesystem::path& file, std::string_view text) {
    const int error = WriteWholeFile(file, text);
    if (error == 0) return {};
    return "Cannot save \"" + file.string() + "\": " + std::strerror(error);
}

} // namespace kelvane
