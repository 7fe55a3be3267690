#pragma once

// The key-value store's file: one SQLite database in WAL mode holding one table,
// prefs(key TEXT, value ANY), STRICT, whose value column keeps each value's own type
// (integer, real, text).
//
// Every put and erase is a transaction of its own and has reached the file when it returns: a
// crash or kill of the process loses nothing that was acknowledged. Writes are not fsynced one
// by one, so a power cut may lose the last few. One connection, main thread only; opening and
// each write wait up to `lock_wait` for another program that holds the file's lock.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The values of a store file that was read without writing to it.
struct StoreFileValues {
    std::vector<StoredEntry> entries;
    std::vector<std::string> problems;  // as SqliteStoreBackend::load_problems
    enum class Source {
        kFile,
        kCopy,  // the file could not be read in place (locked, or a -wal that needs a writer)
        // Neither worked (no room for a copy either): the file alone, without the changes in
        // its -wal or the undo of a -journal.
        kFileAlone,
    };
    Source source = Source::kFile;
};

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
    static OpenResult open(const std::filesystem::path& file, std::chrono::milliseconds lock_wait);

    // Reads the values of the store at `file` without writing to it, to its side files or to
    // its folder: for a file that cannot be opened for writing (read-only, locked, on a full
    // disk). A file that cannot be read in place is read from a copy of it and its -wal and
    // -journal in the temporary folder, which is removed again, and failing that from the
    // file alone. An empty database reads as no values; anything that is not a readable store
    // is an error.
    static Result<StoreFileValues> read_values(const std::filesystem::path& file);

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
