/*
 * Opens data folders that hold no usable store and checks what open_store makes of them: a bad
 * file is moved aside and an empty store begins, one that cannot be written is read and left
 * alone, and an unusable folder gives a store in memory. Tests prepare a folder through raw bytes,
 * SQLite or an earlier store, open it, and compare values, log lines and what is left on disk. A
 * LogRecorder has to be attached before the open, since the messages come during it. Tests that
 * need lowered privileges or limits run in a forked child, which sends what it saw back through a
 * pipe.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/store/open_store.h"
#include "platform/store/store_location.h"
#include "store_test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using store_test::LockHolder;
using store_test::read_bytes;
using store_test::TempDir;
using store_test::write_bytes;

// 2026-12-23 08:45:00 UTC; the fixture runs in UTC so moved-aside names are known in advance.
const std::chrono::system_clock::time_point kNow =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours{8} +
    std::chrono::minutes{45};
constexpr const char* kMovedName = "prefs.sqlite3.unreadable-20261223-084500";

// Drawn from a seeded generator, so different seeds give contents that can be told apart after a
// move.
std::string garbage(std::uint32_t seed, std::size_t size) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(random));
    }
    return bytes;
}

// Writes a database of `sql` at `file`; with `keep_wal` the last changes stay in a -wal file.
void make_database(const fs::path& file, const std::string& sql, bool keep_wal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    if (keep_wal) {
        // The last connection to close normally copies the -wal into the main file and deletes it;
        // this switches that off. It matters only when `sql` itself turns on WAL mode. The call is
        // variadic, so the null needs its int* type spelled out.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    }
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// First column of the first row, or "(no result)" when the query fails or finds no row, so that a
// failed lookup shows as a plain mismatch in the caller. The column must not be NULL, as
// sqlite3_column_text then returns a null pointer.
std::string query_text(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string result = "(no result)";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Holds the process in UTC during each test, so that kNow and kMovedName agree on any machine, and
// gives the test its own folder and log.
class OpenStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as a copy, since setenv may invalidate the pointer getenv returned.
        if (const char* tz = std::getenv("TZ")) {
            saved_tz_ = tz;
        }
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new TZ now; localtime_r need not reread it by itself.
        tzset();
    }
    void TearDown() override {
        if (saved_tz_) {
            setenv("TZ", saved_tz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    fs::path file() const { return store_file_path(dir_.path()); }

    TempDir dir_;
    Log log_;

private:
    // Empty when TZ was not set at all, which TearDown restores with unsetenv; a TZ set to an
    // empty string is a different state.
    std::optional<std::string> saved_tz_;
};

// One way to spoil a store file. `make` gets the path to fill, `reason` is the start of the text
// the log line puts in brackets, and `has_wal` says whether a -wal stands beside the file once
// `make` is done.
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    std::string reason;
    bool has_wal;
};

std::vector<BadFileCase> bad_file_cases() {
    return {
        {"garbage bytes", [](const fs::path& file) { write_bytes(file, garbage(7, 8192)); },
         "file is not a database", false},
        {"garbage bytes with side files",
         [](const fs::path& file) {
             write_bytes(file, garbage(8, 8192));
             write_bytes(fs::path(file.native() + "-wal"), garbage(9, 1000));
             write_bytes(fs::path(file.native() + "-shm"), garbage(10, 1000));
         },
         "file is not a database", true},
        {"truncated store",
         [](const fs::path& file) {
             {
                 // The inner block closes the store before the file is read back and cut. 300
                 // values of 200 characters come to 60,000 bytes, so 8192 bytes keep the header
                 // but lose most of the pages it counts.
                 Log log;
                 auto store = open_store(file.parent_path(), log);
                 for (int i = 0; i < 300; ++i) {
                     store->set_string("key" + std::to_string(i), std::string(200, 'v'));
                 }
             }
             write_bytes(file, read_bytes(file).substr(0, 8192));
         },
         "truncated: its header counts ", false},
        // SQLite reads the missing tail as zeros and its quick check passes.
        {"store one byte short",
         [](const fs::path& file) {
             {
                 Log log;
                 auto store = open_store(file.parent_path(), log);
                 store->set_int("XP", 1500);
             }
             const std::string bytes = read_bytes(file);
             write_bytes(file, bytes.substr(0, bytes.size() - 1));
         },
         "truncated: its header counts ", false},
        {"empty file", [](const fs::path& file) { write_bytes(file, ""); }, "an empty file", false},
        {"one byte", [](const fs::path& file) { write_bytes(file, "S"); },
         "1 bytes, too short for a database header", false},
        {"foreign table of the same name",
         [](const fs::path& file) {
             // A sound database, so only the columns of prefs tell that it is not a store.
             make_database(file,
                           "CREATE TABLE prefs (id INTEGER PRIMARY KEY, data BLOB);"
                           "INSERT INTO prefs VALUES (1, x'0102');");
         },
         "its prefs table is (id INTEGER, data BLOB) where a store has (key TEXT, value ANY) "
         "STRICT",
         false},
        {"same columns, not strict",
         [](const fs::path& file) {
             // Only STRICT is missing, which is why the message shows the same columns twice.
             // Without it SQLite gives an ANY column numeric affinity and would turn the text "12"
             // into the number 12.
             make_database(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value ANY);");
         },
         "its prefs table is (key TEXT, value ANY) where a store has (key TEXT, value ANY) STRICT",
         false},
        {"other tables only, changes in the WAL",
         [](const fs::path& file) {
             // The table is created after the switch to WAL and is not checkpointed at close, so
             // even its definition can be found only through the -wal.
             make_database(file,
                           "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT, points "
                           "INTEGER); INSERT INTO scores VALUES ('only in the wal', 42);",
                           true);
         },
         "it is a database with other tables and no prefs table", true},
    };
}

// Each bad file goes through two opens. The first must log one line, move the file with its side
// files and return an empty store; the second must find the new store in the usual place and stay
// silent.
TEST_F(OpenStoreTest, BadFileIsMovedAsideAndTheStoreStartsEmpty) {
    for (const BadFileCase& c : bad_file_cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = store_file_path(dir.path());
        c.make(file);
        const fs::path wal(file.native() + "-wal");
        // The checks below follow has_wal, so it must match what `make` really left on disk.
        ASSERT_EQ(fs::exists(wal), c.has_wal);
        const std::string bytes = read_bytes(file);
        const fs::path shm(file.native() + "-shm");
        const std::string wal_bytes = c.has_wal ? read_bytes(wal) : "";
        const bool had_shm = fs::exists(shm);
        const fs::path moved = dir.path() / kMovedName;

        Log log;
        LogRecorder recorder(log);
        {
            // Closed at the end of this block, before the moved files are compared and the folder
            // is opened again.
            const auto store = open_store(dir.path(), log, kNow);
            // A reason may be the start of one whose figures depend on the file.
            ASSERT_EQ(recorder.lines().size(), 1u);
            const std::string line = recorder.lines()[0];
            EXPECT_TRUE(
                line.starts_with("store: prefs.sqlite3 was not a readable store (" + c.reason))
                << line;
            EXPECT_TRUE(line.ends_with("); moved it to " + moved.string() +
                                       " and started with an empty store"))
                << line;
            EXPECT_TRUE(store->entries().empty());
            store->set_int("XP", 500);
        }
        // Compared inside EXPECT_TRUE so that a failure prints the path and not kilobytes of
        // binary.
        EXPECT_TRUE(read_bytes(moved) == bytes) << moved << " differs from the bad file";
        if (c.has_wal) {
            const fs::path moved_wal(moved.native() + "-wal");
            EXPECT_TRUE(read_bytes(moved_wal) == wal_bytes) << moved_wal << " differs";
        }
        // The -shm is an index SQLite rebuilds from the -wal while it looks at the file, so
        // only that it went along is known.
        if (had_shm) {
            EXPECT_TRUE(fs::exists(moved.native() + "-shm")) << "the -shm was left behind";
        }

        // The next check must see the second open's lines alone: the new store must not be taken
        // for a bad file in its turn.
        recorder.clear();
        EXPECT_EQ(open_store(dir.path(), log, kNow)->get_int("XP"), 500);
        EXPECT_TRUE(recorder.lines().empty());
    }
}

// SQLite looks for a -wal under the database's name plus "-wal", so the row can be read only if
// both files were renamed alike. With the -wal left behind the table would be missing and
// query_text would answer "(no result)".
TEST_F(OpenStoreTest, MovedAsideDatabaseStillHoldsItsWalChanges) {
    make_database(file(),
                  "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT); "
                  "INSERT INTO scores VALUES ('only in the wal');",
                  true);
    open_store(dir_.path(), log_, kNow);
    EXPECT_EQ(query_text(dir_.path() / kMovedName, "SELECT name FROM scores"), "only in the wal");
}

// The opens share one kNow and so one base name; the second and third moves must add -2 and -3
// instead of overwriting.
TEST_F(OpenStoreTest, LaterBadFilesNeverReplaceEarlierOnes) {
    LogRecorder recorder(log_);
    const std::vector<std::string> bad = {garbage(1, 4096), garbage(2, 4096), garbage(3, 4096)};
    for (const std::string& bytes : bad) {
        write_bytes(file(), bytes);
        open_store(dir_.path(), log_, kNow);
    }
    const fs::path first = dir_.path() / kMovedName;
    const std::vector<fs::path> moved = {first, fs::path(first.native() + "-2"),
                                         fs::path(first.native() + "-3")};
    ASSERT_EQ(recorder.lines().size(), bad.size());
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_TRUE(read_bytes(moved[i]) == bad[i]) << moved[i] << " differs from bad file " << i;
        // The closing " and" pins the end of the name: without it the first name would also match
        // in a line about the -2 file.
        EXPECT_NE(recorder.lines()[i].find("moved it to " + moved[i].string() + " and"),
                  std::string::npos)
            << recorder.lines()[i];
    }
}

// Sorted because directory iteration has no set order, so that two calls can be compared. It shows
// files added, removed or renamed, but not changed contents.
std::vector<fs::path> tree(const fs::path& root) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A place where no store file can be opened. `line` builds the expected message from the folder
// `make` returned, as the temporary path differs from run to run.
struct UnusableCase {
    const char* name;
    std::function<fs::path(const fs::path& root)> make;  // returns the data folder to open
    std::function<std::string(const fs::path& data_dir)> line;
};

// The store must still take and return values, with one log line in total and nothing created on
// disk.
TEST_F(OpenStoreTest, UnusableFolderOrFileGivesAMemoryOnlyStore) {
    const std::vector<UnusableCase> cases = {
        {"data folder under a plain file",
         [](const fs::path& root) {
             // A plain file stands where a parent folder is needed, so creating the data folder
             // fails with ENOTDIR.
             write_bytes(root / "plain", "not a folder");
             return root / "plain" / "data";
         },
         [](const fs::path& data_dir) {
             return "store: could not create the data folder " + data_dir.string() +
                    " (Not a directory); keeping settings in memory only for this run";
         }},
        {"data folder is a plain file",
         [](const fs::path& root) {
             write_bytes(root / "plain", "not a folder");
             return root / "plain";
         },
         [](const fs::path& data_dir) {
             return "store: could not create the data folder " + data_dir.string() +
                    " (Not a directory); keeping settings in memory only for this run";
         }},
        {"store file is a folder",
         [](const fs::path& root) {
             // A folder takes the place of the database file: the data folder itself is fine here,
             // and it is the open that fails.
             fs::create_directories(store_file_path(root));
             return root;
         },
         [](const fs::path& data_dir) {
             return "store: could not open " + store_file_path(data_dir).string() +
                    " (unable to open database file: Is a directory); keeping settings in "
                    "memory only for this run";
         }},
    };
    for (const UnusableCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path data_dir = c.make(root.path());
        const std::vector<fs::path> before = tree(root.path());
        Log log;
        LogRecorder recorder(log);
        const auto store = open_store(data_dir, log, kNow);
        store->set_int("XP", 500);
        EXPECT_EQ(store->get_int("XP"), 500);
        // Compares the whole list, so the write above must not have logged a line of its own.
        EXPECT_EQ(recorder.lines(), std::vector<std::string>{c.line(data_dir)});
        EXPECT_EQ(tree(root.path()), before);
    }
}

// Everything in the folder with its bytes, to show a file was left as it was found.
std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Keyed by bare file name, such as "prefs.sqlite3-wal", which the tests look up directly.
        files[entry.path().filename().string()] = read_bytes(entry.path());
    }
    return files;
}

// Leaves two values behind, the 2 in the "read its 2 values" messages. The store is closed on
// return, which matters to callers that fork next: an SQLite connection must not be carried into a
// child.
void store_values(const fs::path& data_dir) {
    Log log;
    const auto store = open_store(data_dir, log);
    store->set_int("ConsentAccepted", 1);
    store->set_int("XP", 1500);
}

// What a run over a store it may not write sees and says: the values, then each log line.
std::string run_over_unwritable(const fs::path& data_dir) {
    Log log;
    LogRecorder recorder(log);
    StoreOpenOptions options;
    // No waiting for a lock, so that the locked case answers at once.
    options.lock_wait = std::chrono::milliseconds(0);
    const auto store = open_store(data_dir, log, options);
    std::string seen = "ConsentAccepted " + std::to_string(store->get_int("ConsentAccepted")) +
                       ", XP " + std::to_string(store->get_int("XP"));
    // Three changes follow, but expected_run has one line about them: the notice comes once per
    // run, not once per change.
    store->set_int("XP", 2000);
    store->set_int("XP", 2500);
    store->delete_key("ConsentAccepted");
    seen += " -> XP " + std::to_string(store->get_int("XP")) + ", ConsentAccepted " +
            (store->has_key("ConsentAccepted") ? "kept" : "deleted");
    for (const std::string& line : recorder.lines()) {
        seen += "\n" + line;
    }
    return seen;
}

// `how` starts inside the open bracket and must close it itself, as in "database is locked); read
// its 3 values from a copy of it".
std::string expected_run(const fs::path& file, const std::string& how) {
    return "ConsentAccepted 1, XP 1500 -> XP 2500, ConsentAccepted deleted\nstore: could not "
           "open " +
           file.string() + " (" + how + " and left it untouched; it is read-only for this run\n" +
           "store: " + file.string() +
           " is read-only for this run; changes stay in memory and are lost at exit";
}

// While the lock is held, the run reads the stored values and keeps its changes in memory. Once
// the holder is gone, a normal open shows 1500 and 1 again, so nothing of that run reached the
// file.
TEST_F(OpenStoreTest, LockedStoreIsReadFromACopyAndLeftAsItWas) {
    store_values(dir_.path());
    std::map<std::string, std::string> before;
    {
        // The holder's own write stays in its -wal: the copy must replay it.
        LockHolder holder(file(), "INSERT INTO prefs VALUES ('Locked', 1);");
        ASSERT_TRUE(holder.ready());
        before = folder_bytes(dir_.path());
        ASSERT_TRUE(before.contains("prefs.sqlite3-wal"));
        std::string seen = run_over_unwritable(dir_.path());
        // Three values: two from store_values and the one the holder inserted.
        EXPECT_EQ(seen, expected_run(file(),
                                     "database is locked); read its 3 values from a copy "
                                     "of it"));
        EXPECT_TRUE(folder_bytes(dir_.path()) == before) << "the folder changed";
    }
    Log log;
    LogRecorder recorder(log);
    const auto store = open_store(dir_.path(), log);
    EXPECT_EQ(store->get_int("XP"), 1500);
    EXPECT_EQ(store->get_int("ConsentAccepted"), 1);
    EXPECT_EQ(store->get_int("Locked"), 1);
    // front() needs a line to exist; gtest evaluates the message only after the check has failed,
    // and then there is one.
    EXPECT_TRUE(recorder.lines().empty()) << recorder.lines().front();
}

// Runs `run` in a child process after `limit`, and returns what it returned; empty when the
// limit could not be set.
std::optional<std::string> in_child(const std::function<bool()>& limit,
                                    const std::function<std::string()>& run) {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    // Needs its own process, because dropped privileges and a lowered hard limit cannot be taken
    // back and would affect the tests that follow.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (limit()) {
            const std::string seen = run();
            if (write(fds[1], seen.data(), seen.size()) < 0) {
                _exit(2);
            }
        }
        // _exit runs no destructors and flushes no buffers, so the child neither cleans up objects
        // that belong to the parent nor prints its pending output twice.
        _exit(0);
    }
    // With this copy of the write end still open, the loop below would never see end of file.
    close(fds[1]);
    std::string seen;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) != 0) {
        if (got > 0) {
            seen.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    // pid > 0 matters after a failed fork: waitpid(-1) would wait for any child at all.
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pid <= 0 || seen.empty()) {
        return std::nullopt;
    }
    return seen;
}

TEST_F(OpenStoreTest, ReadOnlyStoreIsReadAndLeftAsItWas) {
    store_values(dir_.path());
    // A file nobody may write in a folder only its owner may write to.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Others need read and execute here, or the child could not enter the folder once it has
    // become another user.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    const auto before = folder_bytes(dir_.path());
    const fs::path data_dir = dir_.path();
    // Root may write anything; nobody may not.
    const auto seen = in_child(
        [] {
            constexpr uid_t kNobody = 65534;
            // The group goes first, as after setuid the process may no longer change it. A user
            // other than root is already bound by the file's mode and needs no switch.
            return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
        },
        [&data_dir] { return run_over_unwritable(data_dir); });
    if (!seen) {
        GTEST_SKIP() << "could not give up the privilege to write a read-only file";
    }
    // A read-only reader of a WAL database needs a -shm it may not create here.
    EXPECT_EQ(*seen,
              expected_run(file(), "the file is read-only); read its 2 values from a copy of it"));
    EXPECT_TRUE(folder_bytes(dir_.path()) == before) << "the folder changed";
}

TEST_F(OpenStoreTest, StoreOnAFullDiskIsReadAndLeftAsItWas) {
    store_values(dir_.path());
    const auto before = folder_bytes(dir_.path());
    // The closed store left no side files, so a -wal or -shm found later comes from the run
    // itself.
    ASSERT_EQ(before.size(), 1u);
    const fs::path data_dir = dir_.path();
    // No file may grow past 1 KiB, the temporary folder's included: like a disk with no room.
    const auto seen = in_child(
        [] {
            const rlimit limit{1024, 1024};
            // SIGXFSZ would kill the process at the first write past the limit; with it ignored,
            // that write fails with an error the store can report.
            return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&data_dir] { return run_over_unwritable(data_dir); });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->starts_with(
        "ConsentAccepted 1, XP 1500 -> XP 2500, ConsentAccepted deleted\nstore: could not open " +
        file().string() + " (disk I/O error"))
        << *seen;
    // A copy would run into the same size limit, so the values have to come from the file
    // directly.
    EXPECT_NE(seen->find("; read its 2 values from the file alone"), std::string::npos) << *seen;
    EXPECT_TRUE(seen->ends_with("\nstore: " + file().string() +
                                " is read-only for this run; changes stay in memory and are lost "
                                "at exit"))
        << *seen;
    // The first try to open it for writing may leave an empty -wal and an index (-shm).
    auto after = folder_bytes(dir_.path());
    after.erase("prefs.sqlite3-shm");
    // A -wal with content stays in the map and fails the comparison below. contains comes first
    // because operator[] would add a missing name.
    if (after.contains("prefs.sqlite3-wal") && after["prefs.sqlite3-wal"].empty()) {
        after.erase("prefs.sqlite3-wal");
    }
    EXPECT_TRUE(after == before) << "the folder changed";
}

// Neither level of a/b exists yet. Each store is a temporary that closes at the end of its
// statement, so the second open answers from what the first left on disk.
TEST_F(OpenStoreTest, CreatesMissingDataFolders) {
    const fs::path nested = dir_.path() / "a" / "b";
    LogRecorder recorder(log_);
    open_store(nested, log_)->set_int("XP", 1);
    EXPECT_EQ(open_store(nested, log_)->get_int("XP"), 1);
    EXPECT_TRUE(recorder.lines().empty());
}

}  // namespace
}  // namespace platform
