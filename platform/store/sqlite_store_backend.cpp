/*
 * Opens an SQLite file as the key-value store, or reads one that is to stay unwritten. Opening
 * looks at the file's size first, then has SQLite check integrity and table shape, and then sets
 * the journal mode and prepares the two statements which the backend keeps and reuses for its
 * writes. Reading tries the file in place, then a temporary copy, then the file as immutable, each
 * through the same checks and row loader. Result codes travel up unchanged, and a failure's text
 * is fetched while its connection is still open.
 */
#include "platform/store/sqlite_store_backend.h"

#include <sqlite3.h>

#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <variant>

namespace platform {
namespace {

// sqlite3_close refuses to close a connection that still has unfinalized statements, so a
// Connection must be declared before the Statements made on it; they are then destroyed first.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Leaves a reused statement ready for the next call, whatever happened in this one.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    // Clearing the bindings matters because put and erase bind with SQLITE_STATIC: the statement
    // holds bare pointers into the caller's strings, which may be gone by the next call.
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

std::string one_line(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast is needed because iscntrl is undefined for negative values, which a plain char
        // can hold for bytes from 0x80 up.
        if (std::iscntrl(static_cast<unsigned char>(c))) {
            c = ' ';
        }
    }
    return out;
}

// Keys come from outside; a log line must stay one line whatever they hold.
std::string quoted_key(std::string_view key) {
    // Quotes and backslashes are escaped too, so the closing quote is unambiguous. A key of a,
    // quote, newline comes out as "a\"\x0a". Bytes from 0x80 up pass unchanged, which keeps UTF-8
    // text readable.
    std::string out = "\"";
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string error_text(sqlite3* db) {
    // SQLite leaves the handle null only when it cannot allocate the connection, so there is no
    // object to ask for a message.
    if (db == nullptr) {
        return "out of memory";
    }
    // The message is copied at once, as later calls on the connection may overwrite SQLite's
    // buffer.
    std::string text = one_line(sqlite3_errmsg(db));
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, or 0x10a,
    // and gives 10, SQLITE_IOERR. The system's errno is added only for the four codes that concern
    // file access; for others it could be left over from something else.
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    const int system_error = sqlite3_system_errno(db);
    if (system_error != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
                              primary == SQLITE_FULL || primary == SQLITE_READONLY)) {
        text += ": " + std::generic_category().message(system_error);
    }
    return text;
}

using OpenResult = SqliteStoreBackend::OpenResult;
using OpenStatus = SqliteStoreBackend::OpenStatus;

OpenResult not_a_store(std::string reason) {
    return {nullptr, OpenStatus::kNotAStore, std::move(reason)};
}

// Sorts an SQLite error into "not ours" or "could not get at it", which decides whether a caller
// may move the file aside. A lock timeout or a failed allocation therefore ends as kCannotOpen.
// Call it before the connection is closed or used again, since the text comes from `db`.
OpenResult failed_with(sqlite3* db, int code) {
    const int primary = code & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {nullptr, damaged ? OpenStatus::kNotAStore : OpenStatus::kCannotOpen, error_text(db)};
}

int prepare(sqlite3* db, const char* sql, Statement& out, unsigned int flags = 0) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db, sql, -1, flags, &statement, nullptr);
    // Finalizes whatever `out` held before, so one Statement can serve several queries in turn.
    // After a failed prepare `statement` is null and `out` ends up empty.
    out.reset(statement);
    return code;
}

// Runs a statement of constant text to its end; the rows it returns, if any, are not needed.
int run(sqlite3* db, const char* sql) {
    Statement statement;
    int code = prepare(db, sql, statement);
    // SQLITE_OK can come only from prepare and starts the loop; from then on the step's code
    // drives it, and anything but another row ends it.
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement.get());
    }
    // The normal end is turned into SQLITE_OK so that callers can chain calls with a single test.
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::string column_string(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    // The length is asked for after the text, because sqlite3_column_text may convert the value
    // and the byte count must be that of the converted form. With the count, a text holding a NUL
    // byte is kept whole; NULL becomes an empty string.
    const int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
                : std::string();
}

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Integrity and shape, read only: on any finding the file is as it was found. An empty database
// gets its table when `create_table` is set; otherwise `*empty` says it has none.
std::optional<OpenResult> check_store(sqlite3* db, bool create_table, bool* empty = nullptr) {
    Statement statement;
    // The argument 1 stops the check at its first finding. A sound database gives one row, "ok";
    // any other text is the finding itself.
    int code = prepare(db, "PRAGMA quick_check(1)", statement);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement.get());
    }
    if (code == SQLITE_ROW) {
        const std::string verdict = column_string(statement.get(), 0);
        if (verdict != "ok") {
            return not_a_store("damaged: " + one_line(verdict));
        }
    } else {
        // A file that is no database at all ends up here with SQLITE_NOTADB, which failed_with
        // reports as kNotAStore, while a busy lock gives kCannotOpen.
        return failed_with(db, code);
    }

    // The list also holds views and virtual tables, so a prefs of the wrong kind is found and
    // named below instead of passing for a missing one. NOCASE follows SQLite's own rule that
    // Prefs and prefs are the same table.
    code = prepare(db,
                   "SELECT type, \"strict\" FROM pragma_table_list "
                   "WHERE schema = 'main' AND name = 'prefs' COLLATE NOCASE",
                   statement);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement.get());
    }
    if (code == SQLITE_DONE) {
        // No prefs of any kind. The schema also counts indexes, views and triggers, so a single
        // one of these is enough to make the database someone else's.
        code = prepare(db, "SELECT count(*) FROM sqlite_schema", statement);
        if (code == SQLITE_OK) {
            code = sqlite3_step(statement.get());
        }
        if (code != SQLITE_ROW) {
            return failed_with(db, code);
        }
        if (sqlite3_column_int64(statement.get(), 0) != 0) {
            return not_a_store("it is a database with other tables and no prefs table");
        }
        if (!create_table) {
            if (empty != nullptr) {
                *empty = true;
            }
            return std::nullopt;
        }
        // A new, empty file goes to WAL before its first write: creating the table in rollback
        // journal mode and converting afterwards costs about a dozen fdatasyncs.
        statement.reset();  // ends the read of the schema, during which the mode cannot change
        code = run(db, "PRAGMA journal_mode = WAL");
        if (code == SQLITE_OK) {
            code = run(db, "PRAGMA synchronous = NORMAL");
        }
        if (code != SQLITE_OK) {
            return failed_with(db, code);
        }
        // IF NOT EXISTS keeps this from failing when another program has created the table since
        // the count above. STRICT with ANY stores a value without converting it, so the text "12"
        // does not turn into an integer; WITHOUT ROWID keeps the rows in the primary key's own
        // tree.
        code = run(db,
                   "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                   "value ANY NOT NULL) STRICT, WITHOUT ROWID");
        if (code != SQLITE_OK) {
            return failed_with(db, code);
        }
        return std::nullopt;
    }
    if (code != SQLITE_ROW) {
        return failed_with(db, code);
    }
    // Both columns are read out now because the next prepare finalizes the statement they belong
    // to.
    const std::string kind = column_string(statement.get(), 0);
    const bool strict = sqlite3_column_int(statement.get(), 1) != 0;
    if (kind != "table") {
        return not_a_store("its prefs is a " + one_line(kind) + ", not a table");
    }

    code = prepare(db, "SELECT name, type, pk FROM pragma_table_info('prefs')", statement);
    std::string columns;
    // Starts from the STRICT flag and can only turn false. The loop still goes on after a
    // mismatch, so that the message can list the whole table, for example "key TEXT, value BLOB".
    bool shape_ok = strict;
    int count = 0;
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement.get());
        if (code != SQLITE_ROW) {
            break;
        }
        const std::string name = column_string(statement.get(), 0);
        const std::string type = upper(column_string(statement.get(), 1));
        const bool key = sqlite3_column_int(statement.get(), 2) != 0;
        columns += (count == 0 ? "" : ", ") + name + (type.empty() ? "" : " " + type);
        // Position counts as well as name: key must come first and be part of the primary key,
        // value second and not. Types are compared in upper case, names exactly as written.
        if (count == 0) {
            shape_ok = shape_ok && name == "key" && type == "TEXT" && key;
        } else if (count == 1) {
            shape_ok = shape_ok && name == "value" && type == "ANY" && !key;
        }
        ++count;
    }
    // A read error comes before the verdict on the shape, or a half-read column list would pass
    // for a wrong table and a good store for a foreign one.
    if (code != SQLITE_DONE) {
        return failed_with(db, code);
    }
    // The count catches what shape_ok cannot: a table with the key column alone, or one with a
    // third column after two correct ones.
    if (!shape_ok || count != 2) {
        return not_a_store("its prefs table is (" + one_line(columns) + ")" +
                           (strict ? " STRICT" : "") +
                           " where a store has (key TEXT, value ANY) STRICT");
    }
    return std::nullopt;
}

}  // namespace

namespace {

// Reads at most four bytes without losing any. The bytes 0x10 0x00 give 0x1000, or 4096.
std::uint32_t big_endian(const unsigned char* bytes, std::size_t count) {
    std::uint32_t out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        out = (out << 8) | bytes[i];
    }
    return out;
}

// What SQLite itself lets pass: a file too short to hold a header (SQLite reads a 0-byte file
// as an empty database) and a file shorter than the pages its header counts, whose missing
// tail reads as zeros.
std::optional<OpenResult> check_file_size(const std::filesystem::path& file) {
    std::error_code error;
    // An absent file or a failed query is no finding; opening it with SQLite then settles whether
    // it can be created or why not.
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    constexpr std::uintmax_t kHeaderBytes = 100;
    if (size < kHeaderBytes) {
        return not_a_store(size == 0
                               ? std::string("an empty file")
                               : std::to_string(size) + " bytes, too short for a database header");
    }
    std::ifstream in(file, std::ios::binary);
    unsigned char header[kHeaderBytes] = {};
    if (!in.read(reinterpret_cast<char*>(header), kHeaderBytes)) {
        return std::nullopt;
    }
    // The 16 bytes compared are the 15 characters and the literal's closing NUL, which is part of
    // the header.
    if (std::memcmp(header, "SQLite format 3", 16) != 0) {
        return std::nullopt;  // SQLite's own verdict says more
    }
    const std::uint32_t raw_page = big_endian(header + 16, 2);
    // The field has two bytes, too few for 65536, so the format writes that page size as 1.
    const std::uint64_t page_size = raw_page == 1 ? 65536u : raw_page;
    const std::uint32_t pages = big_endian(header + 28, 4);
    // The page count is valid only when its version matches the change counter.
    const bool count_valid = pages != 0 && big_endian(header + 24, 4) == big_endian(header + 92, 4);
    // The product is computed in 64 bits and cannot overflow. Ten pages of 4096 bytes need 40960,
    // so a file of 36864 is refused; a longer file than needed passes.
    if (count_valid && size < pages * page_size) {
        return not_a_store("truncated: its header counts " + std::to_string(pages) + " pages of " +
                           std::to_string(page_size) + " bytes, the file has " +
                           std::to_string(size) + " bytes");
    }
    return std::nullopt;
}

// A row that does not fit becomes a line in `problems` and the rest still load. If reading fails
// midway, the rows read so far are returned and the last problem says why it stopped.
std::vector<StoredEntry> load_rows(sqlite3* db, std::vector<std::string>& problems) {
    std::vector<StoredEntry> entries;
    Statement statement;
    int code = prepare(db, "SELECT key, value FROM prefs ORDER BY key", statement);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement.get());
        if (code != SQLITE_ROW) {
            break;
        }
        sqlite3_stmt* row = statement.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            problems.emplace_back("a row whose key is not text");
            continue;
        }
        std::string key = column_string(row, 0);
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 value = sqlite3_column_int64(row, 1);
                // 2147483647 still loads; 2147483648 would change its value in the cast to int, so
                // it is listed instead.
                if (value < INT_MIN || value > INT_MAX) {
                    problems.push_back(quoted_key(key) + " (an integer beyond the int range)");
                } else {
                    entries.push_back({std::move(key), static_cast<int>(value)});
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double value = sqlite3_column_double(row, 1);
                // A finite 1e39 has no float to go to and is listed. Infinity does have one and
                // loads, matching put, which rejects NaN alone. Other reals are rounded to the
                // nearest float.
                if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
                    problems.push_back(quoted_key(key) + " (a real beyond the float range)");
                } else {
                    entries.push_back({std::move(key), static_cast<float>(value)});
                }
                break;
            }
            case SQLITE_TEXT:
                entries.push_back({std::move(key), column_string(row, 1)});
                break;
            case SQLITE_BLOB:
                problems.push_back(quoted_key(key) + " (a blob)");
                break;
            // NULL is what remains. The table made here forbids it, but check_store does not ask
            // whether value is NOT NULL, so a table made elsewhere can hold one.
            default:
                problems.push_back(quoted_key(key) + " (no value)");
                break;
        }
    }
    if (code != SQLITE_DONE) {
        problems.push_back("reading stopped early: " + error_text(db));
    }
    return entries;
}

// The values of the store open on `db`, or why there are none to read.
Result<StoreFileValues> read_open_store(sqlite3* db) {
    bool empty = false;
    if (auto problem = check_store(db, false, &empty)) {
        return make_error(std::move(problem->reason));
    }
    StoreFileValues values;
    // An empty database has no prefs table to select from; load_rows would report that as a
    // problem, where it should simply give no values.
    if (!empty) {
        values.entries = load_rows(db, values.problems);
    }
    return values;
}

// `name` is a path, or a URI when `flags` has SQLITE_OPEN_URI.
Result<StoreFileValues> read_database(const std::string& name, int flags) {
    sqlite3* raw = nullptr;
    // No busy timeout is set on this connection, so a locked file fails at once and read_values
    // can move on to its next way of reading.
    const int opened = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Taken over before the result is looked at, because a failed open usually still hands back a
    // connection that must be closed and that holds the error text.
    Connection db(raw);
    if (opened != SQLITE_OK) {
        return make_error(error_text(db.get()));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Otherwise closing the last connection to a WAL database would copy the -wal into the file,
    // and this path must not write.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    return read_open_store(db.get());
}

// Appends to the name itself, as SQLite does for its side files: prefs.sqlite3 becomes
// prefs.sqlite3-wal. The path operator / would add a folder level.
std::filesystem::path with_suffix(const std::filesystem::path& path, const char* suffix) {
    return std::filesystem::path(path.native() + suffix);
}

class RemoveOnExit {
public:
    explicit RemoveOnExit(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~RemoveOnExit() {
        // The error is dropped because a destructor has no way to return it and must not throw; at
        // worst the folder stays behind.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    std::filesystem::path folder_;
};

// A copy opened for writing replays the -wal's committed changes and rolls back what a
// -journal says was left half done, as the file's own connection would.
Result<StoreFileValues> read_copy(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error) {
        return make_error("no temporary folder for a copy (" + error.message() + ")");
    }
    std::string pattern = (temp / "army-store-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so from here on `pattern` is the name of
    // the new folder.
    if (mkdtemp(pattern.data()) == nullptr) {
        return make_error("could not make a folder for a copy in " + temp.string() + " (" +
                          std::generic_category().message(errno) + ")");
    }
    // Made only once the folder exists, and in force for every return below. read_database has
    // closed its connection by the time the folder is removed.
    const RemoveOnExit cleanup{fs::path(pattern)};
    const fs::path copy = fs::path(pattern) / file.filename();
    // The copy keeps the file's name plus suffix, which is how SQLite finds the side files. The
    // -shm is left out because SQLite rebuilds it from the -wal.
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const fs::path from = with_suffix(file, suffix);
        // A missing side file is normal and skipped; a missing main file goes on to copy_file and
        // is reported as its error.
        if (*suffix != '\0' && !fs::exists(from, error)) {
            continue;
        }
        fs::copy_file(from, with_suffix(copy, suffix), error);
        if (error) {
            return make_error("could not copy " + from.filename().string() + " to " +
                              temp.string() + " (" + error.message() + ")");
        }
    }
    auto values = read_database(copy.native(), SQLITE_OPEN_READWRITE);
    if (values) {
        values.value().source = StoreFileValues::Source::kCopy;
    }
    return values;
}

// A URI that names `file` whatever characters its path holds, and tells SQLite the file never
// changes: it takes no locks and reads neither -wal nor -shm nor -journal.
std::string immutable_uri(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    std::string uri = "file:";
    for (const char c : (error ? file : absolute).native()) {
        const auto byte = static_cast<unsigned char>(c);
        // Everything outside this set is escaped byte by byte, since ? would start the parameters,
        // # a fragment and % an escape. "my db?" becomes "my%20db%3F".
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

// Every early return closes the connection through `db`, and the failure text has been built by
// then. Only at the end do the three handles pass to the backend object.
SqliteStoreBackend::OpenResult SqliteStoreBackend::open(const std::filesystem::path& file,
                                                        std::chrono::milliseconds lock_wait) {
    if (auto problem = check_file_size(file)) {
        return std::move(*problem);
    }
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(file.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (opened != SQLITE_OK) {
        return failed_with(db.get(), opened);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Until the file is known to be ours, closing must not checkpoint a WAL into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    sqlite3_busy_timeout(db.get(), static_cast<int>(lock_wait.count()));
    // SQLite quietly falls back to a read-only connection when it may not write the file, so a
    // successful open does not prove that writes will work.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return {nullptr, OpenStatus::kCannotOpen, "the file is read-only"};
    }
    if (auto problem = check_store(db.get(), true)) {
        return std::move(*problem);
    }

    // Changes an existing store that is still in another journal mode and does nothing to one just
    // created. The mode is recorded in the file, whereas synchronous belongs to the connection and
    // has to be set on each open.
    int code = run(db.get(), "PRAGMA journal_mode = WAL");
    // NORMAL suffices in WAL: commits survive a process crash, and no write waits for an fsync.
    if (code == SQLITE_OK) {
        code = run(db.get(), "PRAGMA synchronous = NORMAL");
    }
    Statement put;
    Statement erase;
    if (code == SQLITE_OK) {
        // An existing key has its value replaced in place, so put needs no lookup first. The
        // persistent flag tells SQLite that the statement will live long and be reused.
        code = prepare(db.get(),
                       "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       put, SQLITE_PREPARE_PERSISTENT);
    }
    if (code == SQLITE_OK) {
        code =
            prepare(db.get(), "DELETE FROM prefs WHERE key = ?1", erase, SQLITE_PREPARE_PERSISTENT);
    }
    if (code != SQLITE_OK) {
        return failed_with(db.get(), code);
    }
    // The file has proved to be a store, so from now on closing may fold the -wal into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    std::unique_ptr<SqliteStoreBackend> backend(
        new SqliteStoreBackend(db.release(), put.release(), erase.release()));
    return {std::move(backend), OpenStatus::kOpened, {}};
}

// Goes from the most faithful reading to the least: the file itself, a copy with its side files,
// then the file without them. The first success wins, and `source` tells which it was. If all
// three fail, the error joins their reasons.
Result<StoreFileValues> SqliteStoreBackend::read_values(const std::filesystem::path& file) {
    if (auto problem = check_file_size(file)) {
        return make_error(std::move(problem->reason));
    }
    auto direct = read_database(file.native(), SQLITE_OPEN_READONLY);
    if (direct) {
        return direct;
    }
    auto copied = read_copy(file);
    if (copied) {
        return copied;
    }
    auto alone = read_database(immutable_uri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (alone) {
        alone.value().source = StoreFileValues::Source::kFileAlone;
        return alone;
    }
    return make_error(direct.error() + "; nor from a copy: " + copied.error() +
                      "; nor from the file alone: " + alone.error());
}

SqliteStoreBackend::SqliteStoreBackend(sqlite3* db, sqlite3_stmt* put, sqlite3_stmt* erase)
    : db_(db), put_(put), erase_(erase) {}

SqliteStoreBackend::~SqliteStoreBackend() {
    // Statements go first, because sqlite3_close would otherwise refuse and leave the connection
    // open.
    sqlite3_finalize(put_);
    sqlite3_finalize(erase_);
    sqlite3_close(db_);
}

std::vector<StoredEntry> SqliteStoreBackend::load_all() {
    // Cleared so that the list describes this load alone and does not grow with each call.
    load_problems_.clear();
    return load_rows(db_, load_problems_);
}

Status SqliteStoreBackend::put(const StoredEntry& entry) {
    const std::string& key = entry.key;
    if (const float* f = std::get_if<float>(&entry.value); f && std::isnan(*f)) {
        // SQLite would store NaN as NULL.
        return make_error("could not write " + quoted_key(key) + ": NaN is not a storable float");
    }
    // Placed before the first bind so that every return below leaves the statement reset. It runs
    // after failure() has built its message, so the reset cannot disturb the text.
    ResetOnExit reset(put_);
    // SQLITE_STATIC makes no copy; `entry` outlives the step, and the bindings are dropped on
    // exit.
    int code = sqlite3_bind_text64(put_, 1, key.c_str(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (code == SQLITE_OK) {
        if (const int* i = std::get_if<int>(&entry.value)) {
            code = sqlite3_bind_int64(put_, 2, *i);
        } else if (const float* f = std::get_if<float>(&entry.value)) {
            // Every float is exact as a double, so load_rows gets the same float back.
            code = sqlite3_bind_double(put_, 2, static_cast<double>(*f));
        } else {
            const std::string& text = std::get<std::string>(entry.value);
            code =
                sqlite3_bind_text64(put_, 2, text.c_str(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(put_);
    }
    // A failed bind skips the step and lands here too, as SQLITE_DONE can come only from a
    // completed write.
    if (code != SQLITE_DONE) {
        return failure("write", key);
    }
    return {};
}

// Deleting a key that has no row also ends in SQLITE_DONE and counts as success.
Status SqliteStoreBackend::erase(std::string_view key) {
    ResetOnExit reset(erase_);
    // A default string_view has no data pointer, which SQLite would bind as NULL, not "".
    const char* text = key.empty() ? "" : key.data();
    int code = sqlite3_bind_text64(erase_, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (code == SQLITE_OK) {
        code = sqlite3_step(erase_);
    }
    if (code != SQLITE_DONE) {
        return failure("delete", key);
    }
    return {};
}

// Reads the connection's latest error, so call it before anything else is done on db_.
Error SqliteStoreBackend::failure(std::string_view action, std::string_view key) const {
    return make_error("could not " + std::string(action) + " " + quoted_key(key) + ": " +
                      error_text(db_));
}

}  // namespace platform
