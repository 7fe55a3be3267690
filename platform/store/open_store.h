#pragma once

// Opening the game's key-value store in its data folder (see store_location.h), whatever state
// the folder is in: the caller always gets a working store, and each problem is one log line.

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/core/key_value_store.h"
#include "platform/core/log.h"

namespace platform {

// Creates `data_dir` when needed and opens or creates the store file in it.
// - A file that is not a readable store (not a database, damaged, a table of another shape) is
//   moved aside with its side files under a dated name in the same folder, never replacing
//   anything there, and the store starts empty.
// - When the folder or the file cannot be used at all (permissions, locks, I/O), the returned
//   store keeps values in memory for this run only and the file is left alone.
// - Write failures are logged as they happen, one line each.
// Main thread only. `log` must outlive the returned store.
std::unique_ptr<KeyValueStore> open_store(const std::filesystem::path& data_dir, Log& log);

// The same, with the time that dates a moved-aside file given (named in local time, to the
// second, e.g. prefs.sqlite3.unreadable-20261223-084500).
std::unique_ptr<KeyValueStore> open_store(const std::filesystem::path& data_dir, Log& log,
                                          std::chrono::system_clock::time_point now);

}  // namespace platform
