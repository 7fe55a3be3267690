#pragma once

// Opening the game's key-value store in its data folder (see store_location.h), whatever state
// the folder is in: the caller always gets a working store, and each problem is one log line.

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/core/key_value_store.h"
#include "platform/core/log.h"

namespace platform {

struct StoreOpenOptions {
    // Dates a moved-aside file (named in local time, to the second, e.g.
    // prefs.sqlite3.unreadable-20261223-084500).
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    // How long opening and each write wait for another program that holds the file locked.
    std::chrono::milliseconds lock_wait{2000};
};

// Creates `data_dir` when needed and opens or creates the store file in it.
// - A file that is not a readable store (not a database, damaged, a table of another shape) is
//   moved aside with its side files under a dated name in the same folder, never replacing
//   anything there, and the store starts empty.
// - A readable store that cannot be written (read-only, locked, no space) is read as it is and
//   left untouched: the run sees its values, and changes stay in memory for this run only.
// - When the folder or the file cannot be used at all (permissions, I/O), the returned store
//   keeps values in memory for this run only and the file is left alone.
// Each of these is one log line; write failures are logged as they happen, one line each.
// Main thread only. `log` must outlive the returned store.
std::unique_ptr<KeyValueStore> open_store(const std::filesystem::path& data_dir, Log& log,
                                          const StoreOpenOptions& options = {});

// The same, with the time that dates a moved-aside file given.
std::unique_ptr<KeyValueStore> open_store(const std::filesystem::path& data_dir, Log& log,
                                          std::chrono::system_clock::time_point now);

}  // namespace platform
