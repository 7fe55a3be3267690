/*
 * Opens the key-value store and steps down to a lesser one when that fails, so the caller gets a
 * store on each path. open_store() tries the SQLite backend first. A file that is no store is
 * moved aside and the open is tried once more; a file that cannot be opened is read into a store
 * whose changes stay in memory. What remains ends in memory_only(). The helpers report through
 * return values, and the reason gathered on the way ends up in one log line.
 */
#include "platform/store/open_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/store/sqlite_store_backend.h"
#include "platform/store/store_location.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMemoryOnly = "keeping settings in memory only for this run";
// SQLite's companion files: the write-ahead log, its shared-memory index and the rollback journal.
// They are tied to the database by name, so they have to move with it.
constexpr std::array<std::string_view, 3> kSideFiles = {"-wal", "-shm", "-journal"};
// Bounds the names tried for one stamp, which is the same for a whole second.
constexpr int kMaxCopiesPerSecond = 1000;
constexpr std::size_t kMaxListedProblems = 10;

// Appends to the file name itself, giving prefs.sqlite3-wal; the path's / operator would name an
// entry inside a folder instead.
fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.native() + std::string(suffix));
}

// Anything at the path counts, a dangling link or an entry we may not inspect included.
bool taken(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

std::string errno_text(int error) {
    return std::generic_category().message(error);
}

// Returns 0 or an errno value. Never replaces what is at `to`.
int rename_no_replace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL and ENOSYS mean that the filesystem or kernel lacks the flag, so the link below is
    // tried. Other errors, EEXIST among them, are the answer.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
#endif
    // The filesystem has no atomic no-replace rename; a hard link never replaces either.
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    // If the old name cannot be removed, the new one is taken away again, so a failed move leaves
    // the file under its old name. The error is saved first because the second unlink may
    // overwrite errno.
    if (unlink(from.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
        return error;
    }
    return 0;
}

// Gives 15 characters such as 20261223-084500 for a four-digit year, well within the buffer.
std::string local_stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

// Both members can be set: the file was moved but one of its side files was not. The caller has to
// tell that case from a full move.
struct MoveAside {
    fs::path moved_to;  // empty when the file itself could not be moved
    std::string error;  // empty when the file and all its side files were moved
};

// Tries the plain dated name, then the same with -2, -3 and so on. A name counts as free only if
// its side-file names are free too, since all the files must keep a common base name. The main
// file goes first, so a failure there leaves everything in place.
MoveAside move_aside(const fs::path& file, const std::string& stamp) {
    const std::string base = file.native() + ".unreadable-" + stamp;
    for (int copy = 1; copy <= kMaxCopiesPerSecond; ++copy) {
        const fs::path target(copy == 1 ? base : base + "-" + std::to_string(copy));
        bool free = !taken(target);
        for (const std::string_view side : kSideFiles) {
            free = free && !taken(with_suffix(target, side));
        }
        if (!free) {
            continue;
        }
        const int error = rename_no_replace(file, target);
        // Another program took the name between the check and the rename; the next one is tried.
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            return {{}, errno_text(error)};
        }
        for (const std::string_view side : kSideFiles) {
            const fs::path side_file = with_suffix(file, side);
            if (!taken(side_file)) {
                continue;
            }
            const int side_error = rename_no_replace(side_file, with_suffix(target, side));
            if (side_error != 0) {
                // Stops at the first side file that stays behind and does not move the main file
                // back.
                return {target, "could not move " + side_file.filename().string() + " (" +
                                    errno_text(side_error) + ")"};
            }
        }
        return {target, {}};
    }
    return {{}, "every name for a moved-aside copy is taken"};
}

// A KeyValueStore built without a backend has no file behind it; the reason goes to the log.
std::unique_ptr<KeyValueStore> memory_only(Log& log, const std::string& why) {
    log.write("store: " + why + "; " + std::string(kMemoryOnly));
    return std::make_unique<KeyValueStore>();
}

void log_load_problems(Log& log, const fs::path& file, const std::vector<std::string>& problems) {
    if (problems.empty()) {
        return;
    }
    std::string line = "store: left out " + std::to_string(problems.size()) + " stored value" +
                       (problems.size() == 1 ? "" : "s") + " of " + file.string() +
                       " that are no int, float or string (kept in the file): ";
    // With 12 problems the line names the first ten and ends in "and 2 more".
    for (std::size_t i = 0; i < problems.size() && i < kMaxListedProblems; ++i) {
        line += (i == 0 ? "" : ", ") + problems[i];
    }
    if (problems.size() > kMaxListedProblems) {
        line += " and " + std::to_string(problems.size() - kMaxListedProblems) + " more";
    }
    log.write(line);
}

// The values of a file that could not be opened for writing, with the changes of this run kept
// beside them in memory.
class ReadOnlyFile : public StoreBackend {
public:
    ReadOnlyFile(std::vector<StoredEntry> entries, fs::path file, Log& log)
        : entries_(std::move(entries)), file_(std::move(file)), log_(log) {}

    // Hands the entries over by move, so they can be loaded once; a later call would find none.
    std::vector<StoredEntry> load_all() override { return std::move(entries_); }
    Status put(const StoredEntry& /*entry*/) override { return keep_in_memory(); }
    Status erase(std::string_view /*key*/) override { return keep_in_memory(); }

private:
    // Reports success, so a write that stays in memory is not treated as a failed one. The log
    // gets one line at the first change, not one for each.
    Status keep_in_memory() {
        if (!told_) {
            told_ = true;
            log_.write("store: " + file_.string() +
                       " is read-only for this run; changes stay in memory and are lost at exit");
        }
        return {};
    }

    std::vector<StoredEntry> entries_;
    fs::path file_;
    Log& log_;
    bool told_ = false;
};

// Expects a file that could not be opened for writing. If it is a regular file whose values can
// still be read, they go into a store on a ReadOnlyFile; otherwise the store starts empty in
// memory. The reason for the failed open is carried into the log line either way.
std::unique_ptr<KeyValueStore> read_only_or_memory(const fs::path& file, Log& log,
                                                   const std::string& reason) {
    const std::string failed = "could not open " + file.string() + " (" + reason + ")";
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return memory_only(log, failed);
    }
    auto read = SqliteStoreBackend::read_values(file);
    if (!read) {
        return memory_only(log, failed + " nor read it (" + read.error() + ")");
    }
    StoreFileValues& values = read.value();
    // Counted now, because the entries are moved out below; the problems list is not moved and can
    // still be logged afterwards.
    const std::size_t count = values.entries.size();
    const char* how = "";
    switch (values.source) {
        case StoreFileValues::Source::kFile:
            break;
        case StoreFileValues::Source::kCopy:
            how = " from a copy of it";
            break;
        case StoreFileValues::Source::kFileAlone:
            how = " from the file alone, without what its -wal or -journal held";
            break;
    }
    log.write("store: " + failed + "; read its " + std::to_string(count) + " value" +
              (count == 1 ? "" : "s") + how +
              " and left it untouched; it is read-only for this run");
    auto store = std::make_unique<KeyValueStore>(
        std::make_unique<ReadOnlyFile>(std::move(values.entries), file, log));
    log_load_problems(log, file, values.problems);
    return store;
}

}  // namespace

std::unique_ptr<KeyValueStore> open_store(const fs::path& data_dir, Log& log,
                                          std::chrono::system_clock::time_point now) {
    // The other options, such as the lock wait, keep their defaults.
    StoreOpenOptions options;
    options.now = now;
    return open_store(data_dir, log, options);
}

std::unique_ptr<KeyValueStore> open_store(const fs::path& data_dir, Log& log,
                                          const StoreOpenOptions& options) {
    if (data_dir.empty()) {
        return memory_only(log, "no data folder is known (neither XDG_DATA_HOME nor HOME is set)");
    }
    std::error_code error;
    fs::create_directories(data_dir, error);
    if (error) {
        return memory_only(log, "could not create the data folder " + data_dir.string() + " (" +
                                    error.message() + ")");
    }

    const fs::path file = store_file_path(data_dir);
    auto opened = SqliteStoreBackend::open(file, options.lock_wait);
    // A file that cannot be opened may be a good store that is locked or read-only, so it is not
    // moved; only kNotAStore leads to moving it aside.
    if (opened.status == SqliteStoreBackend::OpenStatus::kCannotOpen) {
        return read_only_or_memory(file, log, opened.reason);
    }
    if (opened.status == SqliteStoreBackend::OpenStatus::kNotAStore) {
        const std::string found =
            file.filename().string() + " was not a readable store (" + opened.reason + ")";
        const MoveAside moved = move_aside(file, local_stamp(options.now));
        if (moved.moved_to.empty()) {
            return memory_only(log, found + " and could not be moved aside (" + moved.error + ")");
        }
        const std::string moved_to = "moved it to " + moved.moved_to.string();
        // A side file still lies under the old name, and SQLite could take it for part of a new
        // database there. No new store is started, and this run stays in memory.
        if (!moved.error.empty()) {
            return memory_only(log, found + "; " + moved_to + " but " + moved.error);
        }
        // The name is free now, so this open creates a new store. It is tried once; any other
        // outcome falls back to memory.
        opened = SqliteStoreBackend::open(file, options.lock_wait);
        if (opened.status != SqliteStoreBackend::OpenStatus::kOpened) {
            return memory_only(log, found + "; " + moved_to + " but could not start a new store (" +
                                        opened.reason + ")");
        }
        log.write("store: " + found + "; " + moved_to + " and started with an empty store");
    }

    // Taken before ownership passes to the store, which keeps the backend alive while its load
    // problems are read below.
    SqliteStoreBackend* backend = opened.backend.get();
    auto store = std::make_unique<KeyValueStore>(std::move(opened.backend));
    log_load_problems(log, file, backend->load_problems());
    // The handler holds log by reference and can run at any later write, hence the rule that log
    // outlives the store.
    store->set_error_handler(
        [&log](const std::string& message) { log.write("store: " + message); });
    return store;
}

}  // namespace platform
