/*
 * Loads the backend's entries into an ordered in-memory map, then answers reads from that map
 * alone. The typed getters share find() and check the type held, while the typed setters funnel
 * into put(). Both put() and delete_key() change the map before they call the backend, and the
 * Status it returns goes through report() to the error handler.
 */
#include "platform/core/key_value_store.h"

#include <charconv>

namespace platform {

// A repeated key in the loaded list keeps its last entry. A null backend leaves the map empty.
KeyValueStore::KeyValueStore(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    if (backend_) {
        for (auto& entry : backend_->load_all()) {
            values_.insert_or_assign(std::move(entry.key), std::move(entry.value));
        }
    }
}

void KeyValueStore::set_error_handler(std::function<void(const std::string&)> handler) {
    on_error_ = std::move(handler);
}

void KeyValueStore::report(const Status& written) const {
    // The handler is optional, and calling an empty std::function would throw.
    if (!written.ok() && on_error_) {
        on_error_(written.error());
    }
}

const StoredValue* KeyValueStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int KeyValueStore::get_int(std::string_view key, int fallback) const {
    const StoredValue* v = find(key);
    // get_if gives null for another type, so a stored float 3.0 reads as the fallback here;
    // nothing is converted.
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : fallback;
}

float KeyValueStore::get_float(std::string_view key, float fallback) const {
    const StoredValue* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string KeyValueStore::get_string(std::string_view key, std::string_view fallback) const {
    const StoredValue* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

void KeyValueStore::set_int(std::string_view key, int value) {
    put(key, value);
}
void KeyValueStore::set_float(std::string_view key, float value) {
    put(key, value);
}
void KeyValueStore::set_string(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

bool KeyValueStore::has_key(std::string_view key) const {
    return find(key) != nullptr;
}

void KeyValueStore::put(std::string_view key, StoredValue value) {
    auto [it, inserted] = values_.insert_or_assign(std::string(key), std::move(value));
    if (backend_) {
        // value has been moved from by now, so the entry is copied out of the map.
        report(backend_->put(StoredEntry{it->first, it->second}));
    }
}

void KeyValueStore::delete_key(std::string_view key) {
    const auto it = values_.find(key);
    // Deleting an absent key never reaches the backend.
    if (it == values_.end()) {
        return;
    }
    values_.erase(it);
    if (backend_) {
        report(backend_->erase(key));
    }
}

std::vector<StoredEntry> KeyValueStore::entries() const {
    std::vector<StoredEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        out.push_back({key, value});
    }
    return out;
}

std::string format_stored_value(const StoredValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return std::to_string(*i);
    }
    if (const float* f = std::get_if<float>(&value)) {
        char buf[32];
        const auto result = std::to_chars(buf, buf + sizeof buf, *f);
        // to_chars writes no terminator, so result.ptr marks the end of the text.
        return std::string(buf, result.ptr);
    }
    return std::get<std::string>(value);
}

const char* stored_type_name(const StoredValue& value) {
    // The cases follow the order of the alternatives in StoredValue and must change with it.
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

}  // namespace platform
