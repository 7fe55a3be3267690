#pragma once

// The persistent key-value store: integers, floats and strings under case-sensitive keys.
//
// Reads are served from memory. Every write goes to the backend before the call returns, so a
// value is durable once set_* returns (as durable as the backend makes it). A key holds one
// value of one type: writing another type replaces it, and a read of the wrong type returns the
// reader's default. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/result.h"

namespace platform {

using StoredValue = std::variant<int, float, std::string>;

struct StoredEntry {
    std::string key;
    StoredValue value;
};

// Where a store keeps its values. load_all is called once when the store is opened; put and
// erase after every change. When put or erase fails, the store keeps the change in memory and
// hands the error's one-line message to its error handler.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    virtual std::vector<StoredEntry> load_all() = 0;
    virtual Status put(const StoredEntry& entry) = 0;
    virtual Status erase(std::string_view key) = 0;
};

class KeyValueStore {
public:
    // A store with no backend keeps values for the life of the object only (tests, tools).
    KeyValueStore() = default;
    explicit KeyValueStore(std::unique_ptr<StoreBackend> backend);

    // Called with a one-line message whenever the backend fails to write.
    void set_error_handler(std::function<void(const std::string&)> handler);

    int get_int(std::string_view key, int fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;

    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);

    bool has_key(std::string_view key) const;
    void delete_key(std::string_view key);

    // Every entry, ordered by key.
    std::vector<StoredEntry> entries() const;

private:
    void put(std::string_view key, StoredValue value);
    const StoredValue* find(std::string_view key) const;
    void report(const Status& written) const;

    std::unique_ptr<StoreBackend> backend_;
    std::map<std::string, StoredValue, std::less<>> values_;
    std::function<void(const std::string&)> on_error_;
};

// Renders a value the way dumps and scripts show it: ints and strings as they are, floats with
// the fewest digits that read back to the same value.
std::string format_stored_value(const StoredValue& value);
const char* stored_type_name(const StoredValue& value);

}  // namespace platform
