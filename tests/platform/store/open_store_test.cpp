#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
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
using store_test::read_bytes;
using store_test::TempDir;
using store_test::write_bytes;

// 2026-12-23 08:45:00 UTC; the fixture runs in UTC so moved-aside names are known in advance.
const std::chrono::system_clock::time_point kNow =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours{8} +
    std::chrono::minutes{45};
constexpr const char* kMovedName = "prefs.sqlite3.unreadable-20261223-084500";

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
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    }
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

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

class OpenStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            saved_tz_ = tz;
        }
        setenv("TZ", "UTC", 1);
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
    std::optional<std::string> saved_tz_;
};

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
             make_database(file,
                           "CREATE TABLE prefs (id INTEGER PRIMARY KEY, data BLOB);"
                           "INSERT INTO prefs VALUES (1, x'0102');");
         },
         "its prefs table is (id INTEGER, data BLOB) where a store has (key TEXT, value ANY) "
         "STRICT",
         false},
        {"same columns, not strict",
         [](const fs::path& file) {
             make_database(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value ANY);");
         },
         "its prefs table is (key TEXT, value ANY) where a store has (key TEXT, value ANY) STRICT",
         false},
        {"other tables only, changes in the WAL",
         [](const fs::path& file) {
             make_database(file,
                           "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT, points "
                           "INTEGER); INSERT INTO scores VALUES ('only in the wal', 42);",
                           true);
         },
         "it is a database with other tables and no prefs table", true},
    };
}

TEST_F(OpenStoreTest, BadFileIsMovedAsideAndTheStoreStartsEmpty) {
    for (const BadFileCase& c : bad_file_cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = store_file_path(dir.path());
        c.make(file);
        const fs::path wal(file.native() + "-wal");
        ASSERT_EQ(fs::exists(wal), c.has_wal);
        const std::string bytes = read_bytes(file);
        const std::string wal_bytes = c.has_wal ? read_bytes(wal) : "";
        const fs::path moved = dir.path() / kMovedName;

        Log log;
        LogRecorder recorder(log);
        {
            const auto store = open_store(dir.path(), log, kNow);
            // A reason may be the start of one whose figures depend on the file.
            ASSERT_EQ(recorder.lines().size(), 1u);
            const std::string line = recorder.lines()[0];
            EXPECT_TRUE(line.starts_with("store: prefs.sqlite3 was not a readable store (" +
                                         c.reason))
                << line;
            EXPECT_TRUE(line.ends_with("); moved it to " + moved.string() +
                                       " and started with an empty store"))
                << line;
            EXPECT_TRUE(store->entries().empty());
            store->set_int("XP", 500);
        }
        EXPECT_TRUE(read_bytes(moved) == bytes) << moved << " differs from the bad file";
        if (c.has_wal) {
            const fs::path moved_wal(moved.native() + "-wal");
            EXPECT_TRUE(read_bytes(moved_wal) == wal_bytes) << moved_wal << " differs";
        }

        recorder.clear();
        EXPECT_EQ(open_store(dir.path(), log, kNow)->get_int("XP"), 500);
        EXPECT_TRUE(recorder.lines().empty());
    }
}

TEST_F(OpenStoreTest, MovedAsideDatabaseStillHoldsItsWalChanges) {
    make_database(file(),
                  "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT); "
                  "INSERT INTO scores VALUES ('only in the wal');",
                  true);
    open_store(dir_.path(), log_, kNow);
    EXPECT_EQ(query_text(dir_.path() / kMovedName, "SELECT name FROM scores"), "only in the wal");
}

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
        EXPECT_NE(recorder.lines()[i].find("moved it to " + moved[i].string() + " and"),
                  std::string::npos)
            << recorder.lines()[i];
    }
}

std::vector<fs::path> tree(const fs::path& root) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

struct UnusableCase {
    const char* name;
    std::function<fs::path(const fs::path& root)> make;  // returns the data folder to open
    std::function<std::string(const fs::path& data_dir)> line;
};

TEST_F(OpenStoreTest, UnusableFolderOrFileGivesAMemoryOnlyStore) {
    const std::vector<UnusableCase> cases = {
        {"data folder under a plain file",
         [](const fs::path& root) {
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
        EXPECT_EQ(recorder.lines(), std::vector<std::string>{c.line(data_dir)});
        EXPECT_EQ(tree(root.path()), before);
    }
}

TEST_F(OpenStoreTest, CreatesMissingDataFolders) {
    const fs::path nested = dir_.path() / "a" / "b";
    LogRecorder recorder(log_);
    open_store(nested, log_)->set_int("XP", 1);
    EXPECT_EQ(open_store(nested, log_)->get_int("XP"), 1);
    EXPECT_TRUE(recorder.lines().empty());
}

}  // namespace
}  // namespace platform
