#pragma once

// Where the key-value store lives on this machine.

#include <filesystem>
#include <string_view>

namespace platform {

inline constexpr std::string_view kStoreFileName = "prefs.sqlite3";

// $XDG_DATA_HOME/army-transport when XDG_DATA_HOME is set to an absolute path, otherwise
// $HOME/.local/share/army-transport (the home folder from the user database when HOME is not
// absolute). Empty when no home folder is known.
std::filesystem::path default_data_dir();

// The store file inside a data folder.
std::filesystem::path store_file_path(const std::filesystem::path& data_dir);

}  // namespace platform
