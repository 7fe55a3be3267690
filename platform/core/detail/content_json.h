#pragma once

#if !defined(ARMY_INSIDE_PLATFORM)
#error "platform/core/detail/ is private to platform/, app/ and tests/platform/"
#endif

// The one reader of JSON content files: scenes and prefabs, the build list, animation clips
// and controllers, materials. For platform libraries only; nlohmann-json stays inside
// content_json.cpp.
//
// Every message a reader gives has one shape:
//   FILE: PATH: WHAT            (PATH left out when empty; e.g. "curves[2]" or "Truck/Wheel")
//   FILE:LINE:COLUMN: invalid JSON: REASON
// Text quoted from a file is shortened and its control characters escaped, so that one bad
// value gives one short log line.

#include <cassert>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/result.h"

namespace platform::detail {

// Deeper nesting is refused, so that nothing that walks a value can run out of stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// One value of a parsed file. The tree is read-only once parsed: children are contiguous and
// strings point into the document's own storage, so a node is valid as long as its document.
class JsonNode final : public FieldValue {
public:
    bool is_null() const { return kind_ == Kind::kNull; }
    bool is_bool() const { return kind_ == Kind::kBool; }
    bool is_int() const { return kind_ == Kind::kInt; }
    bool is_string() const { return kind_ == Kind::kString; }
    bool is_array() const { return kind_ == Kind::kArray; }
    bool is_object() const { return kind_ == Kind::kObject; }
    std::int64_t int_value() const { return number_.whole; }
    std::string_view text() const { return {text_, text_size_}; }
    std::string_view key() const { return {key_, key_size_}; }
    const JsonNode* begin() const { return count_ > 0 ? children_.kids : nullptr; }
    const JsonNode* end() const { return count_ > 0 ? children_.kids + count_ : nullptr; }
    bool empty() const { return count_ == 0; }
    const JsonNode& operator[](std::size_t index) const {
        assert(index < count_);
        return children_.kids[index];
    }
    // The first member named `name`; nullptr when absent or not an object.
    const JsonNode* find(std::string_view name) const;
    // A key that appears twice in this object, or nullptr.
    const JsonNode* repeated_key() const;

    Kind kind() const override { return kind_; }
    bool as_bool() const override { return kind_ == Kind::kBool && flag_; }
    std::int64_t as_int() const override { return kind_ == Kind::kInt ? number_.whole : 0; }
    double as_number() const override;
    std::string as_string() const override {
        return kind_ == Kind::kString ? std::string(text()) : std::string();
    }
    std::size_t size() const override { return count_; }
    const FieldValue& at(std::size_t index) const override;
    const FieldValue* member(std::string_view name) const override { return find(name); }
    std::vector<std::string> keys() const override;
    std::string describe() const override;

private:
    friend class JsonParser;

    void write(std::string& out) const;

    // Kept small: a large scene has hundreds of thousands of nodes.
    Kind kind_ = Kind::kNull;
    bool flag_ = false;
    std::uint32_t key_size_ = 0;
    std::uint32_t text_size_ = 0;
    std::uint32_t count_ = 0;
    union {
        std::int64_t whole;
        double real;
    } number_{0};
    // Strings, and floats as written (so that messages show them as the file does).
    const char* text_ = "";
    const char* key_ = "";
    union {
        std::size_t first;  // index in the document while parsing
        const JsonNode* kids;
    } children_{0};
};

// A parsed file. Moving it keeps its nodes where they are.
class JsonDocument {
public:
    JsonDocument() = default;
    JsonDocument(JsonDocument&&) noexcept = default;
    JsonDocument& operator=(JsonDocument&&) noexcept = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    const JsonNode& root() const { return nodes_.back(); }

private:
    friend class JsonParser;

    std::string_view keep(std::string_view s);

    std::vector<JsonNode> nodes_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* block_next_ = nullptr;
    std::size_t block_free_ = 0;
};

// Parses `text`; a message names `label` with the line and column of the fault.
Result<JsonDocument> parse_json(std::string_view text, const std::string& label);
// Reads and parses `file`; messages start with `label`.
Result<JsonDocument> read_json_file(const std::filesystem::path& file, const std::string& label);

// `text` in double quotes, shortened, with quotes, backslashes and control characters escaped.
std::string quoted_text(std::string_view text);
// `text` as a JSON string: in quotes, with quotes, backslashes and control characters escaped,
// never shortened.
std::string json_string(std::string_view text);
// `text` shortened and with control characters escaped, for names in object paths.
std::string shown(std::string_view text);

// Whether `path` may name a file of the content: a relative path that stays inside the content
// folder succeeds; empty paths, control characters (an embedded NUL would cut the path short),
// absolute paths and ".." are refused, saying which.
Status check_content_path(std::string_view path);

// A message in the one shape: "FILE: PATH: WHAT", PATH left out when empty.
Error content_error(std::string_view file, std::string_view path, std::string_view what);

// Thrown by a reader with a finished message; caught by guard_content, so that it never
// leaves the reader's public function.
struct ContentError {
    std::string message;
};

[[noreturn]] inline void fail(std::string_view file, std::string_view path, std::string_view what) {
    throw ContentError{content_error(file, path, what).message};
}
inline void require(const Status& status) {
    if (!status) {
        throw ContentError{status.error()};
    }
}
template <typename T>
T require(Result<T> result) {
    if (!result) {
        throw ContentError{result.error()};
    }
    return std::move(result).value();
}

// Runs a reader; its value, or its message. Exceptions other than ContentError (a failed
// allocation, a callback throwing) are reported behind `label`.
template <typename Body>
auto guard_content(std::string_view label, Body&& body) -> Result<decltype(body())> {
    const auto error = [&](std::string_view what) {
        return make_error(std::string(label) + ": " + std::string(what));
    };
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return {};
        } else {
            return body();
        }
    } catch (const ContentError& e) {
        return make_error(e.message);
    } catch (const std::exception& e) {
        return error(e.what());
    } catch (...) {
        return error("an exception of unknown type");
    }
}

enum class JsonType { kAny, kBool, kInt, kNumber, kString, kArray, kObject };

// One key an object may hold.
struct JsonKey {
    std::string_view name;
    JsonType type = JsonType::kAny;
    bool required = false;
};

// Succeeds when `value` is of `type`; otherwise fails with "expected a string, found 3".
Status check_type(const JsonNode& value, JsonType type);

// Checks the members of `object` against `keys`, in this order: a key not among them, a key
// written twice, a required key missing, a value of the wrong type. `prefix` goes in front
// of WHAT ("transform: ", "curves[2]: ").
Status check_keys(const JsonNode& object, std::span<const JsonKey> keys, std::string_view file,
                  std::string_view path, std::string_view prefix = {});
inline Status check_keys(const JsonNode& object, std::initializer_list<JsonKey> keys,
                         std::string_view file, std::string_view path,
                         std::string_view prefix = {}) {
    return check_keys(object, std::span<const JsonKey>(keys.begin(), keys.size()), file, path,
                      prefix);
}
// For objects whose keys are names chosen by the file (parameters, material values).
Status check_unique_keys(const JsonNode& object, std::string_view file, std::string_view path,
                         std::string_view prefix = {});

}  // namespace platform::detail
