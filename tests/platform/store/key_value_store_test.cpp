/*
 * Runs one table of writes and reads against KeyValueStore twice: in memory alone, and on a store
 * in a folder that is closed and opened again between writing and reading. For each case apply()
 * makes the writes in order, then expect_case() reads one key and checks both the value and
 * has_key. Because both tests share the table, each type rule must survive a reload unchanged. The
 * last test puts a scripted backend behind the store, to show that failed writes are reported
 * while the values in memory still change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/store/open_store.h"
#include "store_test_support.h"

namespace platform {
namespace {

using store_test::describe;
using store_test::same_value;
using store_test::TempDir;

enum class ReadAs { kInt, kFloat, kString };

struct Write {
    std::string key;
    std::optional<StoredValue> value;  // empty: delete the key
};

struct TypeRuleCase {
    const char* name;
    std::vector<Write> writes;
    std::string key;
    ReadAs read_as;
    std::optional<StoredValue> fallback;  // empty: the reader passes no default
    StoredValue expected;
    // What has_key must return. It can be true although the read gives the default, since a key
    // stored with another type is present but not converted.
    bool present;
};

// The type of each literal matters, as it selects the stored type: 1 is an int, 1.0f a float, "1"
// a string. For example, FXValue stored as the int 1 and read as a float with default 0.8f gives
// 0.8f, not 1.0f, and the key still counts as present.
const std::vector<TypeRuleCase>& type_rule_cases() {
    using enum ReadAs;
    using std::nullopt;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for both tests.
    static const std::vector<TypeRuleCase> cases = {
        {"absent int reads 0", {}, "XP", kInt, nullopt, 0, false},
        {"absent float reads 0.0", {}, "MusicValue", kFloat, nullopt, 0.0f, false},
        {"absent string reads empty", {}, "Name", kString, nullopt, "", false},
        {"absent int reads the default", {}, "unlockLevel", kInt, 1, 1, false},
        {"absent float reads the default", {}, "MusicValue", kFloat, 0.4f, 0.4f, false},
        {"absent string reads the default", {}, "Name", kString, "none", "none", false},
        {"stored int beats the default", {{"XP", 500}}, "XP", kInt, 7, 500, true},
        {"stored 0 is not absent", {{"RateUs", 0}}, "RateUs", kInt, 1, 0, true},
        {"stored float", {{"FXValue", 0.6f}}, "FXValue", kFloat, 0.8f, 0.6f, true},
        {"stored string", {{"Name", "jeep"}}, "Name", kString, "x", "jeep", true},
        {"int read as float", {{"FXValue", 1}}, "FXValue", kFloat, 0.8f, 0.8f, true},
        {"float read as int", {{"XP", 2.5f}}, "XP", kInt, 9, 9, true},
        {"string read as int", {{"XP", "500"}}, "XP", kInt, 3, 3, true},
        {"int read as string", {{"Name", 5}}, "Name", kString, "d", "d", true},
        {"float read as string", {{"Name", 1.5f}}, "Name", kString, nullopt, "", true},
        {"keys are case-sensitive", {{"XP", 500}}, "xp", kInt, nullopt, 0, false},
        {"delete", {{"XP", 500}, {"XP", nullopt}}, "XP", kInt, 1, 1, false},
        {"delete of an absent key", {{"XP", nullopt}}, "XP", kInt, 1, 1, false},
        {"delete is case-sensitive", {{"A", 5}, {"a", 7}, {"a", nullopt}}, "A", kInt, 0, 5, true},
        {"overwrite", {{"XP", 500}, {"XP", 1000}}, "XP", kInt, nullopt, 1000, true},
        {"another type replaces", {{"L", 3}, {"L", "three"}}, "L", kString, nullopt, "three", true},
        {"the old type reads as default", {{"L", 3}, {"L", "three"}}, "L", kInt, 1, 1, true},
        {"the empty key is a key", {{"", 4}}, "", kInt, nullopt, 4, true},
    };
    return cases;
}

// The type held by the variant picks the setter, and an empty value deletes the key. Order
// matters: the "delete" case sets XP to 500 and then removes it.
void apply(KeyValueStore& store, const std::vector<Write>& writes) {
    for (const Write& write : writes) {
        if (!write.value) {
            store.delete_key(write.key);
        } else if (const int* i = std::get_if<int>(&*write.value)) {
            store.set_int(write.key, *i);
        } else if (const float* f = std::get_if<float>(&*write.value)) {
            store.set_float(write.key, *f);
        } else {
            store.set_string(write.key, std::get<std::string>(*write.value));
        }
    }
}

// A case without a fallback calls the overload without a default, so both forms are tested. The
// fallback must have the type named by read_as, or std::get throws std::bad_variant_access.
StoredValue read(const KeyValueStore& store, const TypeRuleCase& c) {
    switch (c.read_as) {
        case ReadAs::kInt:
            return c.fallback ? store.get_int(c.key, std::get<int>(*c.fallback))
                              : store.get_int(c.key);
        case ReadAs::kFloat:
            return c.fallback ? store.get_float(c.key, std::get<float>(*c.fallback))
                              : store.get_float(c.key);
        case ReadAs::kString:
            return c.fallback ? store.get_string(c.key, std::get<std::string>(*c.fallback))
                              : store.get_string(c.key);
    }
    // Reached only if read_as holds none of the three enumerators.
    return {};
}

void expect_case(const KeyValueStore& store, const TypeRuleCase& c) {
    const StoredValue got = read(store, c);
    EXPECT_TRUE(same_value(got, c.expected))
        << "read " << describe(got) << ", expected " << describe(c.expected);
    EXPECT_EQ(store.has_key(c.key), c.present);
}

TEST(KeyValueStoreTypeRules, InMemory) {
    for (const TypeRuleCase& c : type_rule_cases()) {
        // Adds the case's name to failure messages, which would otherwise not tell which row of
        // the table failed.
        SCOPED_TRACE(c.name);
        KeyValueStore store;
        apply(store, c.writes);
        expect_case(store, c);
    }
}

TEST(KeyValueStoreTypeRules, OnSqliteAfterReopen) {
    for (const TypeRuleCase& c : type_rule_cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Log log;
        LogRecorder recorder(log);
        // The opened store is a temporary that ends with this statement, so it is gone before the
        // folder is opened again. The read below then depends on what was saved, not on values
        // left in memory.
        apply(*open_store(dir.path(), log), c.writes);
        const auto reopened = open_store(dir.path(), log);
        expect_case(*reopened, c);
        // Any line logged while opening, writing or reading fails the case. front() is evaluated
        // only when the check fails, so it isn't called on an empty list.
        EXPECT_TRUE(recorder.lines().empty()) << recorder.lines().front();
    }
}

// Fails the writes of keys starting with "bad" and records what reached it.
class PickyBackend : public StoreBackend {
public:
    // Keeps a reference, so the vector must outlive the backend. The test below declares it before
    // the store that owns the backend.
    explicit PickyBackend(std::vector<std::string>& written) : written_(written) {}
    // Gives the store a "bad" key from the start, so a failing erase can be tested without a
    // failing put before it.
    std::vector<StoredEntry> load_all() override { return {{"badKept", 7}}; }
    Status put(const StoredEntry& entry) override {
        // Noted before the refusal, so written lists refused calls as well as accepted ones.
        written_.push_back("put " + entry.key);
        return refuse(entry.key);
    }
    Status erase(std::string_view key) override {
        written_.push_back("erase " + std::string(key));
        return refuse(key);
    }

private:
    static Status refuse(std::string_view key) {
        if (key.starts_with("bad")) {
            return make_error("refused " + std::string(key));
        }
        return {};
    }
    std::vector<std::string>& written_;
};

TEST(KeyValueStoreBackend, FailedWritesReachTheHandlerAndStayInMemory) {
    std::vector<std::string> written;
    std::vector<std::string> errors;
    KeyValueStore store(std::make_unique<PickyBackend>(written));
    // Set before the first write so that no failure goes unseen. Each refused call adds one
    // message, in the order of the calls.
    store.set_error_handler([&errors](const std::string& message) { errors.push_back(message); });
    store.set_int("good", 1);
    store.set_int("badXP", 2);
    store.set_float("badMusic", 0.5f);
    store.delete_key("badKept");
    store.delete_key("good");
    // The key isn't in the store, so the backend isn't asked to erase it: written has no "erase
    // absent".
    store.delete_key("absent");
    EXPECT_EQ(written, (std::vector<std::string>{"put good", "put badXP", "put badMusic",
                                                 "erase badKept", "erase good"}));
    EXPECT_EQ(errors,
              (std::vector<std::string>{"refused badXP", "refused badMusic", "refused badKept"}));
    // Memory follows the call even when the backend refuses it: badXP and badMusic keep their new
    // values, and badKept is gone although its erase failed.
    EXPECT_EQ(store.get_int("badXP"), 2);
    EXPECT_EQ(store.get_float("badMusic"), 0.5f);
    EXPECT_FALSE(store.has_key("badKept"));
    EXPECT_FALSE(store.has_key("good"));
}

}  // namespace
}  // namespace platform
