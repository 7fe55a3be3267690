/*
 * Finds the data folder by trying XDG_DATA_HOME, then HOME, then the user database, where an empty
 * path from one step means going on to the next.
 */
#include "platform/store/store_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kAppFolder = "army-transport";

std::filesystem::path absolute_from_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return {};
    }
    std::filesystem::path path(value);
    // A relative value counts as unset, or the store would move with the working directory.
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path home_from_user_database() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to report.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 and a null `found`. The entry's strings lie in `buffer`, so
    // the path is copied before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    std::filesystem::path path(found->pw_dir);
    return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path default_data_dir() {
    if (auto xdg = absolute_from_env("XDG_DATA_HOME"); !xdg.empty()) {
        return xdg / kAppFolder;
    }
    auto home = absolute_from_env("HOME");
    if (home.empty()) {
        home = home_from_user_database();
    }
    if (home.empty()) {
        return {};
    }
    return home / ".local" / "share" / kAppFolder;
}

std::filesystem::path store_file_path(const std::filesystem::path& data_dir) {
    return data_dir / kStoreFileName;
}

}  // namespace platform
