#pragma once

// The key-value store's file: one SQLite database in WAL mode holding one table,
// prefs(key TEXT, value ANY), STRICT, whose value column keeps each value's own type
// (integer, real, text).
//
// Every put and erase is a transaction of its own and has reached the file when it returns: a
// crash or kill of the process loses nothing that was acknowledged. Writes are not fsynced one
// by one, so a power cut may lose the last few. One connection, main thread only; a write waits
// up to 2 s for another running copy of the game that holds the file's write lock.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStoreBackend : public StoreBackend {
public:
    enum class OpenStatus {
        kOpened,
        // The file holds something other than a store, or a damaged one. Nothing was written
        // to it; moving it aside loses nothing.
        kNotAStore,
        // Permissions, locks, I/O errors: the file may be a good store, so leave it in place.
        kCannotOpen,
    };

    struct OpenResult {
        std::unique_ptr<SqliteStoreBackend> backend;  // set when status is kOpened
        OpenStatus status = OpenStatus::kCannotOpen;
        std::string reason;  // one line; empty when opened
    };

    // Opens the store at `file`, creating the file and its table when the file is absent or an
    // empty database. The file is checked (integrity, table shape) before anything is written
    // to it.
    static OpenResult open(const std::filesystem::path& file);

    ~SqliteStoreBackend() override;
    SqliteStoreBackend(const SqliteStoreBackend&) = delete;
    SqliteStoreBackend& operator=(const SqliteStoreBackend&) = delete;

    // Rows whose value is not an int, float or string (a blob, an integer beyond int, a real
    // beyond float) are left out and stay in the file untouched; load_problems() lists them.
    std::vector<StoredEntry> load_all() override;

    // A failure's message is "could not write \"KEY\": reason" (or "delete").
    Status put(const StoredEntry& entry) override;
    Status erase(std::string_view key) override;

    // What the last load_all left out, one item per row ("\"KEY\" (why)"), or why it stopped.
    const std::vector<std::string>& load_problems() const { return load_problems_; }

private:
    SqliteStoreBackend(sqlite3* db, sqlite3_stmt* put, sqlite3_stmt* erase);

    Error failure(std::string_view action, std::string_view key) const;

    sqlite3* db_;
    sqlite3_stmt* put_;
    sqlite3_stmt* erase_;
    std::vector<std::string> load_problems_;
};

}  // namespace platform
