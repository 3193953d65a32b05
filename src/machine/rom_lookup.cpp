#include "machine/rom_lookup.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kelvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* DataSubdirectory = "kelvane";
constexpr const char* DefaultDataDirs = "/usr/local/share:/usr/share";

// A set, non-empty value of the variable; XDG treats an empty one as unset.
std::optional<std::string> Setting(const tEnvironment& environment, const char* name) {
    auto value = environment(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::string Problem(const fs::path& file, std::string_view reason) {
    return "ROM image \"" + file.string() + "\" " + std::string{reason} + "; using the built-in ROM";
}

} // namespace

fs::path ProgramDirectory(std::string_view argv0) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && !self.empty()) return self.parent_path();
    const auto slash = argv0.rfind('/');
    if (slash == std::string_view::npos) return {};
    return fs::path{std::string{argv0.substr(0, slash + 1)}};
}

std::vector<fs::path> RomSearchPath(const fs::path& programDir, const tEnvironment& environment) {
    std::vector<fs::path> files{programDir / RomFileName};
    fs::path dataHome;
    if (auto value = Setting(environment, "XDG_DATA_HOME"); value && fs::path{*value}.is_absolute())
        dataHome = *value;
    else if (auto home = Setting(environment, "HOME"))
        dataHome = fs::path{*home} / ".local" / "share";
    if (!dataHome.empty()) files.push_back(dataHome / DataSubdirectory / RomFileName);

    const std::string dataDirs = Setting(environment, "XDG_DATA_DIRS").value_or(DefaultDataDirs);
    size_t start = 0;
    while (start <= dataDirs.size()) {
        size_t end = dataDirs.find(':', start);
        if (end == std::string::npos) end = dataDirs.size();
        const fs::path dir{dataDirs.substr(start, end - start)};
        if (dir.is_absolute()) files.push_back(dir / DataSubdirectory / RomFileName);
        start = end + 1;
    }
    return files;
}

tRomFile ReadRomFile(const fs::path& file) {
    tRomFile result;
    std::error_code error;
    const auto status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return result;
    result.Status = tRomFile::tStatus::Unusable;
    if (error || fs::is_directory(status)) {
        result.Problem = Problem(file, "cannot be read");
        return result;
    }
    std::ifstream in{file, std::ios::binary};
    if (!in) {
        result.Problem = Problem(file, "cannot be read");
        return result;
    }
    // One byte more than fits tells an oversized file without reading all of it.
    result.Bytes.resize(MaxRomFileSize + 1);
    in.read(reinterpret_cast<char*>(result.Bytes.data()), static_cast<std::streamsize>(result.Bytes.size()));
    if (in.bad()) {
        result.Problem = Problem(file, "cannot be read");
        result.Bytes.clear();
        return result;
    }
    result.Bytes.resize(static_cast<size_t>(in.gcount()));
    if (result.Bytes.empty()) {
        result.Problem = Problem(file, "is empty");
    } else if (result.Bytes.size() > MaxRomFileSize) {
        result.Problem = Problem(file, "is larger than 64 KB");
        result.Bytes.clear();
    } else {
        result.Status = tRomFile::tStatus::Ok;
    }
    return result;
}

} // namespace kelvane
