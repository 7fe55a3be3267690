/*
 * Checks that values come back from disk under the same key and with the same type, and what
 * happens to those that cannot be stored or read. The tests write through a store, let it close at
 * the end of a block or statement and open the folder again, so that the second store can answer
 * only from the file. Two helpers go round the store with their own SQLite connection: one plants
 * rows, the other reads the type SQLite gave each value.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/store/open_store.h"
#include "platform/store/store_location.h"
#include "store_test_support.h"

namespace platform {
namespace {

using store_test::describe;
using store_test::same_value;
using store_test::TempDir;

// Runs SQL on the store file from outside, as another program would.
void exec_on_file(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(code, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Maps each key to SQLite's own name for the type of its value, such as integer, real, text or
// blob. If the query cannot be prepared the map is empty, as stepping a null statement returns an
// error and ends the loop.
std::map<std::string, std::string> stored_types(const std::filesystem::path& file) {
    std::map<std::string, std::string> types;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM prefs", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        types[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return types;
}

TEST(SqliteStore, ValuesSurviveReopen) {
    TempDir dir;
    Log log;
    LogRecorder recorder(log);
    const std::string quote_key = "it's a \"key\"";
    const std::string unicode_key = "Fahrzeug_\xC3\x9C_\xE8\xBB\x8A";
    // Would end the statement and drop the table if the key were pasted into SQL text.
    const std::string injection_key = "x'); DROP TABLE prefs; --";
    // The length is given because a string built from the literal alone would end at the NUL, as
    // "a".
    const std::string with_nul("a\0b", 3);
    {
        auto store = open_store(dir.path(), log);
        store->set_int("XP", 500);
        store->set_int("min", std::numeric_limits<int>::min());
        store->set_int("max", std::numeric_limits<int>::max());
        store->set_float("MusicValue", 0.4f);
        // Equal to 0.0f under ==, so a plain comparison would not notice a lost sign.
        store->set_float("negative zero", -0.0f);
        // The extremes fit because SQLite keeps a real as a 64-bit double, which holds each float
        // exactly.
        store->set_float("smallest", std::numeric_limits<float>::denorm_min());
        store->set_float("largest", std::numeric_limits<float>::max());
        store->set_float("infinity", std::numeric_limits<float>::infinity());
        store->set_string("empty", "");
        store->set_string("digits", "12");
        store->set_string("nul inside", with_nul);
        store->set_string(quote_key, "O'Brien said \"go\"");
        // Split in two because a hex escape takes in all hex digits that follow: joined up, the
        // "e" would become part of \x9F.
        store->set_string(unicode_key,
                          "Gr\xC3\xBC\xC3\x9F"
                          "e \xF0\x9F\x9A\x9A");
        store->set_int(injection_key, 1);
        store->set_int("deleted", 9);
        store->delete_key("deleted");
        store->set_int("overwritten", 1);
        store->set_int("overwritten", 2);
        store->set_float("retyped", 1.5f);
        // Changes the key from float to text; one entry with the later type must remain.
        store->set_string("retyped", "now text");
    }
    const std::map<std::string, StoredValue> expected = {
        {"XP", 500},
        {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
        {"MusicValue", 0.4f},
        {"negative zero", -0.0f},
        {"smallest", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"empty", ""},
        {"digits", "12"},
        {"nul inside", with_nul},
        {quote_key, "O'Brien said \"go\""},
        {unicode_key,
         "Gr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x9A\x9A"},
        {injection_key, 1},
        {"overwritten", 2},
        {"retyped", "now text"},
    };

    const auto reopened = open_store(dir.path(), log);
    const std::vector<StoredEntry> entries = reopened->entries();
    // Stops the test on a mismatch, or the walk below could run past the end of `expected`.
    ASSERT_EQ(entries.size(), expected.size());
    // Walking both in step also checks that entries() follows the map's byte order, with "XP"
    // ahead of "digits".
    auto want = expected.begin();
    for (const StoredEntry& entry : entries) {
        EXPECT_EQ(entry.key, want->first);
        EXPECT_TRUE(same_value(entry.value, want->second))
            << entry.key << ": " << describe(entry.value) << ", expected "
            << describe(want->second);
        ++want;
    }
    EXPECT_TRUE(recorder.lines().empty());
}

// A value keeps its type in the file even when it looks like another: 2.0f stays a real and "12"
// stays text. The ANY column of a STRICT table converts nothing.
TEST(SqliteStore, FileKeepsEachValueType) {
    TempDir dir;
    Log log;
    {
        auto store = open_store(dir.path(), log);
        store->set_int("XP", 500);
        store->set_float("whole float", 2.0f);
        store->set_string("digits", "12");
        store->set_string("real digits", "0.5");
    }
    const std::map<std::string, std::string> expected = {
        {"XP", "integer"}, {"whole float", "real"}, {"digits", "text"}, {"real digits", "text"}};
    EXPECT_EQ(stored_types(store_file_path(dir.path())), expected);
}

// Plants rows that fit none of the store's types: 1099511627776 is 2 to the power of 40, above the
// int limit of 2147483647, and 1e300 is far above the largest float, about 3.4e38.
TEST(SqliteStore, RowsOfOtherTypesAreLeftOutAndKept) {
    TempDir dir;
    Log log;
    LogRecorder recorder(log);
    const auto file = store_file_path(dir.path());
    open_store(dir.path(), log)->set_int("XP", 500);
    exec_on_file(file,
                 "INSERT INTO prefs VALUES ('blob', x'00ff'), ('big', 1099511627776), "
                 "('huge', 1e300)");

    const auto store = open_store(dir.path(), log);
    EXPECT_EQ(store->get_int("XP"), 500);
    EXPECT_FALSE(store->has_key("blob"));
    EXPECT_FALSE(store->has_key("big"));
    EXPECT_FALSE(store->has_key("huge"));
    // Listed by key, not by insertion: the blob went in first, yet "big" leads.
    EXPECT_EQ(recorder.lines(),
              std::vector<std::string>{
                  "store: left out 3 stored values of " + file.string() +
                  " that are no int, float or string (kept in the file): \"big\" (an integer "
                  "beyond the int range), \"blob\" (a blob), \"huge\" (a real beyond the float "
                  "range)"});
    // XP and the three planted rows: leaving rows out of the store must not delete them from the
    // file.
    EXPECT_EQ(stored_types(file).size(), 4u);
}

// SQLite turns a NaN into NULL, so it cannot be kept in the file. The running store still returns
// it while the file stays at 0.4, and the two differ until the next open.
TEST(SqliteStore, FailedWriteIsOneLogLineAndKeepsTheFileValue) {
    TempDir dir;
    Log log;
    LogRecorder recorder(log);
    // The quotes and the line break must come out escaped, or the key would split the log line in
    // two.
    const std::string key = "Music \"Value\"\n";
    {
        auto store = open_store(dir.path(), log);
        store->set_float(key, 0.4f);
        store->set_float(key, std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(std::isnan(store->get_float(key)));
    }
    EXPECT_EQ(recorder.lines(),
              std::vector<std::string>{
                  "store: could not write \"Music \\\"Value\\\"\\x0a\": NaN is not a storable "
                  "float"});
    EXPECT_EQ(open_store(dir.path(), log)->get_float(key), 0.4f);
}

}  // namespace
}  // namespace platform
