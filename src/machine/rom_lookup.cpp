/*
 * Builds the ordered list of places a ROM image file may be, from the program's own directory and
 * the XDG data variables, and reads one candidate into a result that is Missing, Unusable or Ok.
 * RomSearchPath only composes paths and never touches the disk; ReadRomFile does the checking,
 * using ReadFileStart so that at most one byte past the 64 KB limit is ever read. A caller walks
 * the list in order and keeps the first file that is not Missing.
 */
#include "machine/rom_lookup.h"

#include <fstream>
#include <system_error>

namespace kelvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* DataSubdirectory = "kelvane";
constexpr const char* DefaultDataDirs = "/usr/local/share:/usr/share";

// A set, non-empty value of the variable; XDG treats an empty one as unset.
std::optional<std::string> Setting(const tEnvironment& environment, const char* name) {
    auto value = environment(name);
    // An unset variable and one set to "" both come back as nothing, so neither can replace a
    // default.
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::string Problem(const fs::path& file, std::string_view reason) {
    return "ROM image \"" + file.string() + "\" " + std::string{reason} + "; using the built-in ROM";
}

} // namespace

fs::path ProgramDirectory(std::string_view argv0) {
    std::error_code error;
    // On systems without /proc the error is set and the directory is taken from argv0 instead.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && !self.empty()) return self.parent_path();
    const auto slash = argv0.rfind('/');
    if (slash == std::string_view::npos) return {};
    // The trailing slash is kept: "bin/kelvane" gives "bin/", and a bare "kelvane" gives an empty
    // path.
    return fs::path{std::string{argv0.substr(0, slash + 1)}};
}

std::vector<fs::path> RomSearchPath(const fs::path& programDir, const tEnvironment& environment) {
    std::vector<fs::path> files{programDir / RomFileName};
    fs::path dataHome;
    // A relative XDG_DATA_HOME is ignored and HOME is used instead; with neither set there is no
    // per-user entry.
    if (auto value = Setting(environment, "XDG_DATA_HOME"); value && fs::path{*value}.is_absolute())
        dataHome = *value;
    else if (auto home = Setting(environment, "HOME"))
        dataHome = fs::path{*home} / ".local" / "share";
    if (!dataHome.empty()) files.push_back(dataHome / DataSubdirectory / RomFileName);

    const std::string dataDirs = Setting(environment, "XDG_DATA_DIRS").value_or(DefaultDataDirs);
    size_t start = 0;
    // Using <= lets the last entry after a final colon be handled. "/a::/b" yields "/a", "" and
    // "/b"; the empty entry is not absolute and is dropped.
    while (start <= dataDirs.size()) {
        size_t end = dataDirs.find(':', start);
        if (end == std::string::npos) end = dataDirs.size();
        const fs::path dir{dataDirs.substr(start, end - start)};
        if (dir.is_absolute()) files.push_back(dir / DataSubdirectory / RomFileName);
        start = end + 1;
    }
    return files;
}

std::optional<std::vector<uint8_t>> ReadFileStart(const fs::path& file, size_t limit) {
    std::error_code error;
    if (fs::is_directory(file, error)) return std::nullopt;
    std::ifstream in{file, std::ios::binary};
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    if (in.bad()) return std::nullopt;
    // Reaching end of file before limit sets failbit but not badbit, so a short file is kept,
    // trimmed to the bytes actually read.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

tRomFile ReadRomFile(const fs::path& file) {
    tRomFile result;
    std::error_code error;
    const auto status = fs::status(file, error);
    // Only a path that is plainly absent counts as Missing; any other status error falls through
    // as Unusable with "cannot be read".
    if (status.type() == fs::file_type::not_found) return result;
    result.Status = tRomFile::tStatus::Unusable;
    // One byte more than fits tells an oversized file without reading all of it.
    auto bytes = error ? std::nullopt : ReadFileStart(file, MaxRomFileSize + 1);
    // Reading 65,537 bytes means the file exceeds the limit; a file of exactly 65,536 bytes is
    // accepted.
    if (!bytes)
        result.Problem = Problem(file, "cannot be read");
    else if (bytes->empty())
        result.Problem = Problem(file, "is empty");
    else if (bytes->size() > MaxRomFileSize)
        result.Problem = Problem(file, "is larger than 64 KB");
    else {
        result.Status = tRomFile::tStatus::Ok;
        result.Bytes = std::move(*bytes);
    }
    return result;
}

} // namespace kelvane
