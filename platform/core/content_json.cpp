/*
 * Turns JSON text into a read-only tree of nodes and checks that tree for the readers of content
 * files. read_json_file loads the bytes and hands them to parse_json, which lets nlohmann's event
 * parser drive JsonParser; that class fills a JsonDocument with one flat array of nodes plus
 * blocks holding the text they point to. Nodes refer to their children by index until parsing
 * ends, and by pointer after that. The check functions then walk the finished tree and return the
 * first fault as a message, using the escaping and shortening helpers so that quoted file text
 * stays short and on one line.
 */
#include "platform/core/detail/content_json.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform::detail {

namespace {

// A file of exactly this size is still accepted. The cap also keeps string lengths and child
// counts from a file within the 32-bit fields of JsonNode.
constexpr std::streamoff kMaxFileBytes = std::streamoff{1} << 30;
// The longest text a message quotes from a file.
constexpr std::size_t kDescribeLength = 60;
constexpr std::size_t kReasonLength = 160;

// Cuts `out` to about `length` bytes, never inside a UTF-8 sequence, and marks the cut.
void shorten(std::string& out, std::size_t length) {
    if (out.size() <= length) {
        return;
    }
    // Leaves room for the three dots, so the result never exceeds `length`; 60 gives a cut at 57.
    // `length` must be at least 3, or the subtraction wraps.
    std::size_t cut = length - 3;
    // A byte of the form 10xxxxxx continues a character. If a three-byte character occupies 56 to
    // 58, the cut moves from 57 back to 56 and the whole character goes.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0u) == 0x80u) {
        --cut;
    }
    out.resize(cut);
    out += "...";
}

void write_escaped(std::string& out, std::string_view s, bool quote,
                   std::size_t length = kDescribeLength) {
    for (const char c : s) {
        if (quote && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
        // Stopping only once `out` is past `length` matters: shorten then sees an overlong text
        // and marks the cut with dots. Stopping at `length` exactly would make a truncated text
        // look complete.
        if (out.size() > length + 8) {
            return;  // the rest would be cut anyway
        }
    }
}

void write_string(std::string& out, std::string_view s) {
    out += '"';
    write_escaped(out, s, true);
    out += '"';
}

}  // namespace

const JsonNode* JsonNode::find(std::string_view name) const {
    if (kind_ != Kind::kObject) {
        return nullptr;
    }
    for (const JsonNode& m : *this) {
        if (m.key() == name) {
            return &m;
        }
    }
    return nullptr;
}

// Returns the earliest member, in file order, whose key already occurred before it. For keys a, b,
// b, a that is the second b at index 2, and both branches below agree on it.
const JsonNode* JsonNode::repeated_key() const {
    if (kind_ != Kind::kObject || count_ < 2) {
        return nullptr;
    }
    // Small objects are the rule; a sorted copy keeps a large one from costing n^2.
    if (count_ <= 16) {
        for (std::size_t i = 1; i < count_; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (children_.kids[i].key() == children_.kids[j].key()) {
                    return &children_.kids[i];
                }
            }
        }
        return nullptr;
    }
    std::vector<const JsonNode*> sorted;
    sorted.reserve(count_);
    for (const JsonNode& m : *this) {
        sorted.push_back(&m);
    }
    // Stability keeps equal keys in file order, so the later element of an equal pair is a true
    // repeat and not the first occurrence.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const JsonNode* a, const JsonNode* b) { return a->key() < b->key(); });
    const JsonNode* first = nullptr;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Siblings are contiguous, so the lower address is the earlier member. With a, b, b, a the
        // candidates are indexes 3 and 2, and 2 wins.
        if (sorted[i]->key() == sorted[i - 1]->key() && (first == nullptr || sorted[i] < first)) {
            first = sorted[i];
        }
    }
    return first;
}

// The kind tells which member of the union is live, so it is tested before either is read. Whole
// numbers beyond 2^53 may be rounded; values that are not numbers give 0.
double JsonNode::as_number() const {
    if (kind_ == Kind::kInt) {
        return static_cast<double>(number_.whole);
    }
    return kind_ == Kind::kFloat ? number_.real : 0.0;
}

// An index out of range yields a shared null node, so the reference is valid even for scalars,
// whose count is 0. operator[] asserts instead.
const FieldValue& JsonNode::at(std::size_t index) const {
    static const JsonNode null_node;
    return index < count_ ? children_.kids[index] : null_node;
}

// Keys come in file order, with repeats included; a value that is not an object gives an empty
// list.
std::vector<std::string> JsonNode::keys() const {
    std::vector<std::string> out;
    if (kind_ == Kind::kObject) {
        for (const JsonNode& m : *this) {
            out.emplace_back(m.key());
        }
    }
    return out;
}

std::string JsonNode::describe() const {
    std::string out;
    write(out);
    shorten(out, kDescribeLength);
    return out;
}

// Stops early once the text is longer than a message shows; a value nested deeper than that
// is never reached, so the recursion is shallow.
void JsonNode::write(std::string& out) const {
    // Each nested container adds at least its bracket before recursing, so a run of nested arrays
    // stops after 61 brackets.
    if (out.size() > kDescribeLength) {
        return;
    }
    switch (kind_) {
        case Kind::kNull:
            out += "null";
            break;
        case Kind::kBool:
            out += flag_ ? "true" : "false";
            break;
        case Kind::kInt:
            out += std::to_string(number_.whole);
            break;
        case Kind::kFloat:
            out += text();
            break;
        case Kind::kString:
            write_string(out, text());
            break;
        case Kind::kArray:
        case Kind::kObject: {
            const bool object = kind_ == Kind::kObject;
            out += object ? '{' : '[';
            // Leaving early still appends the closing bracket below, but `out` is then over the
            // limit and describe cuts that tail off.
            for (std::size_t i = 0; i < count_ && out.size() <= kDescribeLength; ++i) {
                if (i > 0) {
                    out += ',';
                }
                if (object) {
                    write_string(out, children_.kids[i].key());
                    out += ':';
                }
                children_.kids[i].write(out);
            }
            out += object ? '}' : ']';
            break;
        }
    }
}

// Copies `s` into storage owned by the document and returns a view of the copy. Growing `blocks_`
// moves the owning pointers but not the character arrays, so earlier views stay valid. The copies
// carry no terminating NUL; their size must travel with them.
std::string_view JsonDocument::keep(std::string_view s) {
    if (s.empty()) {
        return "";  // an empty key has no data to copy, and a null pointer may not be copied
    }
    constexpr std::size_t kBlockSize = std::size_t{64} * 1024;
    if (s.size() > block_free_) {
        // A string longer than 64 KiB gets a block of exactly its own size, which leaves no free
        // space, so the next non-empty string starts another block. Space left in the previous
        // block is not used again.
        const std::size_t size = std::max<std::size_t>(kBlockSize, s.size());
        blocks_.push_back(std::make_unique<char[]>(size));
        block_next_ = blocks_.back().get();
        block_free_ = size;
    }
    char* out = block_next_;
    std::memcpy(out, s.data(), s.size());
    block_next_ += s.size();
    block_free_ -= s.size();
    return {out, s.size()};
}

// Builds a JsonDocument from nlohmann's parse events. Siblings are collected per level and
// moved into the document together when their parent closes, so children stay contiguous.
class JsonParser {
public:
    using Json = nlohmann::json;
    using string_t = Json::string_t;

    // Level 0 exists from the start because it receives the root value, which has no enclosing
    // container.
    explicit JsonParser(JsonDocument& doc) : doc_(doc), levels_(1) {}

    // Returns false with `error_byte` (0-based) and `error` set when the text is not JSON.
    bool parse(std::string_view text) {
        const bool ok = Json::sax_parse(text.data(), text.data() + text.size(), this);
        if (!ok || levels_[0].size() != 1) {
            return false;
        }
        // The root goes in last, which is what JsonDocument::root() relies on when it returns the
        // final node.
        doc_.nodes_.push_back(levels_[0][0]);
        // Indexes become pointers only now, after the last insertion: growing `nodes_` earlier
        // could have reallocated it and left the pointers dangling. Nothing may be added to
        // `nodes_` after this loop.
        for (JsonNode& n : doc_.nodes_) {
            if (n.kind_ == FieldValue::Kind::kArray || n.kind_ == FieldValue::Kind::kObject) {
                n.children_.kids = doc_.nodes_.data() + n.children_.first;
            }
        }
        return true;
    }
    std::size_t error_byte = 0;
    std::string error;
    // Set when open() stops the parse. No parse_error event comes with that stop, so `error` stays
    // empty and this flag tells the caller why.
    bool too_deep = false;

    bool null() { return add(JsonNode{}); }
    bool boolean(bool value) {
        JsonNode n;
        n.kind_ = FieldValue::Kind::kBool;
        n.flag_ = value;
        return add(n);
    }
    // nlohmann sends negative whole numbers here and the others to number_unsigned.
    bool number_integer(Json::number_integer_t value) {
        JsonNode n;
        n.kind_ = FieldValue::Kind::kInt;
        n.number_.whole = value;
        return add(n);
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        JsonNode n;
        // Up to 9223372036854775807 the value is stored as an integer. One more no longer fits in
        // int64_t, so it becomes a float, with its exact digits kept as text for messages because
        // the double may be rounded.
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            n.kind_ = FieldValue::Kind::kInt;
            n.number_.whole = static_cast<std::int64_t>(value);
        } else {
            n.kind_ = FieldValue::Kind::kFloat;
            n.number_.real = static_cast<double>(value);
            set_text(n, std::to_string(value));
        }
        return add(n);
    }
    bool number_float(Json::number_float_t value, const string_t& written) {
        JsonNode n;
        n.kind_ = FieldValue::Kind::kFloat;
        n.number_.real = value;
        set_text(n, written);
        return add(n);
    }
    bool string(string_t& value) {
        JsonNode n;
        n.kind_ = FieldValue::Kind::kString;
        set_text(n, value);
        return add(n);
    }
    bool binary(Json::binary_t& /*value*/) { return false; }
    // The element count is not needed: close() takes the count from the children actually
    // collected.
    bool start_object(std::size_t /*elements*/) { return open(FieldValue::Kind::kObject); }
    bool key(string_t& name) {
        // The parser's string does not outlast this event, while the key is needed when the value
        // arrives and for as long as the document lives, so it is copied into the document.
        key_ = doc_.keep(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*elements*/) { return open(FieldValue::Kind::kArray); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string& /*last_token*/,
                     const nlohmann::detail::exception& e) {
        // `position` counts the bytes read, the offending one included.
        error_byte = position > 0 ? position - 1 : 0;
        error = e.what();
        return false;
    }

private:
    // A container still open. Its own key is saved here because the keys of its members overwrite
    // `key_` before it closes.
    struct Frame {
        FieldValue::Kind kind;
        std::string_view key;
    };

    void set_text(JsonNode& n, std::string_view s) {
        const std::string_view kept = doc_.keep(s);
        n.text_ = kept.data();
        n.text_size_ = static_cast<std::uint32_t>(kept.size());
    }
    // True when the innermost open container is an object, so that the next value is a member and
    // `key_` belongs to it.
    bool in_object() const {
        return !frames_.empty() && frames_.back().kind == FieldValue::Kind::kObject;
    }
    // Files a finished value under the innermost open container, or under level 0 when none is
    // open. Array elements and the root keep the default empty key.
    bool add(JsonNode n) {
        if (in_object()) {
            n.key_ = key_.data();
            n.key_size_ = static_cast<std::uint32_t>(key_.size());
        }
        levels_[frames_.size()].push_back(n);
        return true;
    }
    bool open(FieldValue::Kind kind) {
        // Tested before the push, so 512 open containers are allowed and the 513th is refused.
        // find_excess_depth must count the same way.
        if (frames_.size() >= kMaxJsonDepth) {
            too_deep = true;
            return false;
        }
        // in_object() is evaluated before the push and so describes the parent; asked afterwards,
        // it would describe the new container itself.
        frames_.push_back(Frame{kind, in_object() ? key_ : std::string_view()});
        if (levels_.size() <= frames_.size()) {
            levels_.emplace_back();
        }
        levels_[frames_.size()].clear();
        return true;
    }
    // Moves the collected children into the document and leaves one node for the container in its
    // parent's level. For [1,[2,3]] the inner close stores 2 and 3 at indexes 0 and 1, giving it
    // first 0 and count 2. The outer close stores 1 and the inner node at 2 and 3, giving it first
    // 2, and parse puts the root at 4.
    bool close() {
        std::vector<JsonNode>& kids = levels_[frames_.size()];
        JsonNode n;
        n.kind_ = frames_.back().kind;
        n.key_ = frames_.back().key.data();
        n.key_size_ = static_cast<std::uint32_t>(frames_.back().key.size());
        n.count_ = static_cast<std::uint32_t>(kids.size());
        // Must be read before the insertion below, while the size is still the index the first
        // child will get.
        n.children_.first = doc_.nodes_.size();
        doc_.nodes_.insert(doc_.nodes_.end(), kids.begin(), kids.end());
        kids.clear();
        // Popping makes frames_.size() name the parent's level, where the next line puts the node;
        // the frame's kind and key have been copied by then.
        frames_.pop_back();
        levels_[frames_.size()].push_back(n);
        return true;
    }

    JsonDocument& doc_;
    // levels_[n] collects the children of the nth open container, and level 0 the root. Levels are
    // not removed on close, so their memory serves later siblings.
    std::vector<std::vector<JsonNode>> levels_;
    std::vector<Frame> frames_;
    std::string_view key_;
};

namespace {

struct LineColumn {
    std::size_t line = 1;
    std::size_t column = 1;
};

// `offset` counts bytes from 0.
LineColumn line_column(std::string_view text, std::size_t offset) {
    LineColumn out;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++out.line;
            out.column = 1;
        } else {
            ++out.column;
        }
    }
    return out;
}

// The byte offset at which nesting first gets too deep, or npos.
std::size_t find_excess_depth(std::string_view text) {
    // Tracks strings so that brackets inside them do not count. This simple scan is enough because
    // the parser has already accepted the text before the bracket it refused.
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                // The next character is skipped whatever it is, so an escaped quote does not end
                // the string and an escaped backslash does not escape the quote after it.
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

std::string json_type_phrase(JsonType type) {
    switch (type) {
        case JsonType::kBool:
            return "true or false";
        case JsonType::kInt:
            return "a whole number";
        case JsonType::kNumber:
            return "a number";
        case JsonType::kString:
            return "a string";
        case JsonType::kArray:
            return "an array";
        case JsonType::kObject:
            return "an object";
        case JsonType::kAny:
            break;
    }
    return "a value";
}

bool has_type(const JsonNode& value, JsonType type) {
    switch (type) {
        case JsonType::kAny:
            return true;
        case JsonType::kBool:
            return value.is_bool();
        // Goes by how the number was written: 3.0 arrives as a float and is refused here, as is a
        // whole number too large for int64_t.
        case JsonType::kInt:
            return value.is_int();
        case JsonType::kNumber:
            return value.is_number();
        case JsonType::kString:
            return value.is_string();
        case JsonType::kArray:
            return value.is_array();
        case JsonType::kObject:
            return value.is_object();
    }
    return false;
}

}  // namespace

Result<JsonDocument> parse_json(std::string_view text, const std::string& label) {
    const auto fail_at = [&](std::size_t offset, const std::string& what) {
        const LineColumn at = line_column(text, offset);
        return make_error(label + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                          ": invalid JSON: " + what);
    };
    JsonDocument doc;
    JsonParser parser(doc);
    if (parser.parse(text)) {
        return doc;
    }
    // Comes first because a depth stop leaves no error text or position; the place is found by
    // scanning the text again.
    if (parser.too_deep) {
        return fail_at(find_excess_depth(text),
                       "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    // nlohmann's text reads "[json.exception...] parse error at line L, column C: WHAT".
    std::string what = parser.error.empty() ? "incomplete document" : parser.error;
    if (const std::size_t column = what.find("column "); column != std::string::npos) {
        if (const std::size_t colon = what.find(": ", column); colon != std::string::npos) {
            what = what.substr(colon + 2);
        }
    } else if (const std::size_t bracket = what.find("] "); bracket != std::string::npos) {
        what = what.substr(bracket + 2);
    }
    // The reason may quote the file ("last read: ...").
    std::string reason;
    write_escaped(reason, what, false, kReasonLength);
    shorten(reason, kReasonLength);
    return fail_at(parser.error_byte, reason);
}

Result<JsonDocument> read_json_file(const std::filesystem::path& file, const std::string& label) {
    const auto fail_with = [&](std::string_view what) { return content_error(label, "", what); };
    // With an error code the filesystem calls report failure by returning false instead of
    // throwing, so a path that cannot be examined ends as one of the two messages below.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return fail_with("no such file");
    }
    if (!std::filesystem::is_regular_file(file, ec)) {
        return fail_with("not a regular file");
    }
    // Opening at the end lets tellg give the size. Binary mode prevents newline translation, which
    // could make the bytes read differ from that size and shift reported positions.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return fail_with("cannot be opened for reading");
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return fail_with("could not be read");
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
        return fail_with("larger than 1 GiB");
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // A short read sets the stream's fail state, so a file that shrank since its size was taken is
    // reported and not parsed with trailing NULs. An empty file passes here and fails in
    // parse_json.
    if (!in.read(text.data(), size)) {
        return fail_with("could not be read");
    }
    return parse_json(text, label);
}

// Passing the maximum minus 8 makes the `length + 8` in write_escaped come to exactly the maximum
// without wrapping around to a small limit.
std::string json_string(std::string_view text) {
    std::string out = "\"";
    // A length no text reaches: nothing is cut.
    write_escaped(out, text, true, std::numeric_limits<std::size_t>::max() - 8);
    out += '"';
    return out;
}

std::string quoted_text(std::string_view text) {
    std::string out;
    write_string(out, text);
    // Cutting removes the closing quote, so it is put back: shortening to 59 bytes and adding one
    // keeps the total within 60.
    if (out.size() > kDescribeLength) {
        shorten(out, kDescribeLength - 1);
        out += '"';
    }
    return out;
}

std::string shown(std::string_view text) {
    std::string out;
    write_escaped(out, text, false);
    shorten(out, kDescribeLength);
    return out;
}

// Judges the spelling of the path alone and does not look at the disk, so a path that passes may
// still name no file.
Status check_content_path(std::string_view path) {
    if (path.empty()) {
        return make_error("the path is empty");
    }
    // The cast matters where char is signed: UTF-8 bytes would be negative there and count as
    // control characters.
    if (std::any_of(path.begin(), path.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return make_error("the path " + quoted_text(path) + " holds a control character");
    }
    const std::filesystem::path p{std::string(path)};
    // On Windows "C:x" and "\x" are not absolute, yet joining them to a folder can discard part or
    // all of it, so root names and root directories are tested as well.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        return make_error("the path " + quoted_text(path) +
                          " must be relative to the content folder");
    }
    // Compares whole components: "a..b" is accepted, while "a/../b" is refused although it would
    // resolve inside the folder.
    for (const std::filesystem::path& part : p) {
        if (part == "..") {
            return make_error("the path " + quoted_text(path) + " leaves the content folder");
        }
    }
    return {};
}

Error content_error(std::string_view file, std::string_view path, std::string_view what) {
    std::string out(file);
    out += ": ";
    if (!path.empty()) {
        out += path;
        out += ": ";
    }
    out += what;
    return make_error(std::move(out));
}

Status check_type(const JsonNode& value, JsonType type) {
    if (has_type(value, type)) {
        return {};
    }
    return make_error("expected " + json_type_phrase(type) + ", found " + value.describe());
}

Status check_keys(const JsonNode& object, std::span<const JsonKey> keys, std::string_view file,
                  std::string_view path, std::string_view prefix) {
    const auto error = [&](const std::string& what) {
        return content_error(file, path, std::string(prefix) + what);
    };
    if (!object.is_object()) {
        return error("expected an object, found " + object.describe());
    }
    // Unknown keys come before missing ones so that a misspelled required key is reported under
    // the name the file uses.
    for (const JsonNode& m : object) {
        if (std::none_of(keys.begin(), keys.end(),
                         [&](const JsonKey& k) { return k.name == m.key(); })) {
            std::string list;
            for (const JsonKey& k : keys) {
                list += (list.empty() ? "" : ", ") + std::string(k.name);
            }
            return error("unknown key " + quoted_text(m.key()) + " (allowed: " + list + ")");
        }
    }
    // Has to precede the lookups below, because find returns the first match and a second value
    // would go unchecked. The message already carries file, path and prefix, so it is returned as
    // it is.
    if (Status unique = check_unique_keys(object, file, path, prefix); !unique) {
        return unique;
    }
    for (const JsonKey& k : keys) {
        const JsonNode* value = object.find(k.name);
        // Absent is not the same as null: a key written with a null value goes on to the type
        // check, which only kAny lets it pass.
        if (value == nullptr) {
            if (k.required) {
                return error("missing " + quoted_text(k.name));
            }
            continue;
        }
        if (const Status typed = check_type(*value, k.type); !typed) {
            return error(std::string(k.name) + ": " + typed.error());
        }
    }
    return {};
}

// Succeeds for a value that is not an object, since repeated_key finds nothing there; callers that
// need an object must check that separately.
Status check_unique_keys(const JsonNode& object, std::string_view file, std::string_view path,
                         std::string_view prefix) {
    if (const JsonNode* repeated = object.repeated_key()) {
        return content_error(
            file, path,
            std::string(prefix) + "key " + quoted_text(repeated->key()) + " appears twice");
    }
    return {};
}

}  // namespace platform::detail
