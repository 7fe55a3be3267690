#include "platform/core/scene_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

namespace {

// Deeper JSON is refused, so that nothing that walks a value can run out of stack.
constexpr std::size_t kMaxJsonDepth = 512;
constexpr std::streamoff kMaxFileBytes = std::streamoff{1} << 30;
constexpr int kMaxPrefabDepth = 64;
constexpr std::size_t kDescribeLength = 60;

// One value of a parsed file. The tree is read-only once parsed: children are contiguous and
// strings point into the document's own storage, so a node is valid as long as its document.
class JsonNode final : public FieldValue {
public:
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
    const JsonNode& operator[](std::size_t index) const { return children_.kids[index]; }
    // The first member named `name`; nullptr when absent or not an object.
    const JsonNode* find(std::string_view name) const {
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
    // A key that appears twice in this object, or nullptr.
    const JsonNode* repeated_key() const {
        for (std::size_t i = 1; i < count_ && kind_ == Kind::kObject; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (children_.kids[i].key() == children_.kids[j].key()) {
                    return &children_.kids[i];
                }
            }
        }
        return nullptr;
    }

    Kind kind() const override { return kind_; }
    bool as_bool() const override { return kind_ == Kind::kBool && flag_; }
    std::int64_t as_int() const override { return kind_ == Kind::kInt ? number_.whole : 0; }
    double as_number() const override {
        if (kind_ == Kind::kInt) {
            return static_cast<double>(number_.whole);
        }
        return kind_ == Kind::kFloat ? number_.real : 0.0;
    }
    std::string as_string() const override {
        return kind_ == Kind::kString ? std::string(text()) : std::string();
    }
    std::size_t size() const override { return count_; }
    const FieldValue& at(std::size_t index) const override {
        static const JsonNode null_node;
        return index < count_ ? children_.kids[index] : null_node;
    }
    const FieldValue* member(std::string_view name) const override { return find(name); }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        if (kind_ == Kind::kObject) {
            for (const JsonNode& m : *this) {
                out.emplace_back(m.key());
            }
        }
        return out;
    }
    std::string describe() const override {
        std::string out;
        write(out);
        if (out.size() > kDescribeLength) {
            std::size_t cut = kDescribeLength - 3;
            while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0u) == 0x80u) {
                --cut;  // not inside a UTF-8 sequence
            }
            out.resize(cut);
            out += "...";
        }
        return out;
    }

private:
    friend class JsonParser;

    static void write_string(std::string& out, std::string_view s) {
        out += '"';
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
        out += '"';
    }

    // Stops early once the text is longer than a message shows.
    void write(std::string& out) const {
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

class JsonDocument {
public:
    JsonDocument() = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    const JsonNode& root() const { return nodes_.back(); }

private:
    friend class JsonParser;

    std::string_view keep(std::string_view s) {
        if (s.size() > block_free_) {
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

    static constexpr std::size_t kBlockSize = 64 * 1024;
    std::vector<JsonNode> nodes_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* block_next_ = nullptr;
    std::size_t block_free_ = 0;
};

// Builds a JsonDocument from nlohmann's parse events. Siblings are collected per level and
// moved into the document together when their parent closes, so children stay contiguous.
class JsonParser {
public:
    using Json = nlohmann::json;
    using string_t = Json::string_t;

    explicit JsonParser(JsonDocument& doc) : doc_(doc), levels_(1) {}

    // Returns false with `error_byte` (0-based) and `error` set when the text is not JSON.
    bool parse(const std::string& text) {
        const bool ok = Json::sax_parse(text.data(), text.data() + text.size(), this);
        if (!ok || levels_[0].size() != 1) {
            return false;
        }
        doc_.nodes_.push_back(levels_[0][0]);
        for (JsonNode& n : doc_.nodes_) {
            if (n.kind_ == FieldValue::Kind::kArray || n.kind_ == FieldValue::Kind::kObject) {
                n.children_.kids = doc_.nodes_.data() + n.children_.first;
            }
        }
        return true;
    }
    std::size_t error_byte = 0;
    std::string error;
    bool too_deep = false;

    bool null() { return add(JsonNode{}); }
    bool boolean(bool value) {
        JsonNode n;
        n.kind_ = FieldValue::Kind::kBool;
        n.flag_ = value;
        return add(n);
    }
    bool number_integer(Json::number_integer_t value) {
        JsonNode n;
        n.kind_ = FieldValue::Kind::kInt;
        n.number_.whole = value;
        return add(n);
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        JsonNode n;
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
    bool start_object(std::size_t /*elements*/) { return open(FieldValue::Kind::kObject); }
    bool key(string_t& name) {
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
    struct Frame {
        FieldValue::Kind kind;
        std::string_view key;
    };

    void set_text(JsonNode& n, std::string_view s) {
        const std::string_view kept = doc_.keep(s);
        n.text_ = kept.data();
        n.text_size_ = static_cast<std::uint32_t>(kept.size());
    }
    bool in_object() const {
        return !frames_.empty() && frames_.back().kind == FieldValue::Kind::kObject;
    }
    bool add(JsonNode n) {
        if (in_object()) {
            n.key_ = key_.data();
            n.key_size_ = static_cast<std::uint32_t>(key_.size());
        }
        levels_[frames_.size()].push_back(n);
        return true;
    }
    bool open(FieldValue::Kind kind) {
        if (frames_.size() >= kMaxJsonDepth) {
            too_deep = true;
            return false;
        }
        frames_.push_back(Frame{kind, in_object() ? key_ : std::string_view()});
        if (levels_.size() <= frames_.size()) {
            levels_.emplace_back();
        }
        levels_[frames_.size()].clear();
        return true;
    }
    bool close() {
        std::vector<JsonNode>& kids = levels_[frames_.size()];
        JsonNode n;
        n.kind_ = frames_.back().kind;
        n.key_ = frames_.back().key.data();
        n.key_size_ = static_cast<std::uint32_t>(frames_.back().key.size());
        n.count_ = static_cast<std::uint32_t>(kids.size());
        n.children_.first = doc_.nodes_.size();
        doc_.nodes_.insert(doc_.nodes_.end(), kids.begin(), kids.end());
        kids.clear();
        frames_.pop_back();
        levels_[frames_.size()].push_back(n);
        return true;
    }

    JsonDocument& doc_;
    std::vector<std::vector<JsonNode>> levels_;
    std::vector<Frame> frames_;
    std::string_view key_;
};

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string join_path(const std::string& parent, std::string_view name) {
    return parent.empty() ? std::string(name) : parent + "/" + std::string(name);
}

std::string ref_text(const SceneRef& ref) {
    if (ref.path.size() == 1) {
        return "{\"ref\": " + std::to_string(ref.path[0]) + "}";
    }
    std::string out = "{\"ref\": [";
    for (std::size_t i = 0; i < ref.path.size(); ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(ref.path[i]);
    }
    return out + "]}";
}

// Thrown inside the loader only, with the finished message; never leaves load_scene_file or
// instantiate_prefab.
struct LoadError {
    std::string message;
};

[[noreturn]] void fail(const std::string& file, const std::string& path, const std::string& what) {
    throw LoadError{path.empty() ? file + ": " + what : file + ": " + path + ": " + what};
}

// "children[3]", made only when a message needs it.
struct Slot {
    std::string_view list;
    std::size_t index = std::numeric_limits<std::size_t>::max();

    std::string text() const {
        return index == std::numeric_limits<std::size_t>::max()
                   ? std::string(list)
                   : std::string(list) + "[" + std::to_string(index) + "]";
    }
};

struct LineColumn {
    std::size_t line = 1;
    std::size_t column = 1;
};

// `offset` counts bytes from 0.
LineColumn line_column(const std::string& text, std::size_t offset) {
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
std::size_t find_excess_depth(const std::string& text) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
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

[[noreturn]] void fail_json(const std::string& label, const std::string& text, std::size_t offset,
                            const std::string& what) {
    const LineColumn at = line_column(text, offset);
    throw LoadError{label + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                    ": invalid JSON: " + what};
}

// Reads and parses `file` into `doc`; throws LoadError naming the file (and line and column).
void read_json_file(const std::filesystem::path& file, const std::string& label,
                    JsonDocument& doc) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        fail(label, "", "no such file");
    }
    if (!std::filesystem::is_regular_file(file, ec)) {
        fail(label, "", "not a regular file");
    }
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        fail(label, "", "cannot be opened for reading");
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        fail(label, "", "could not be read");
    }
    if (size > kMaxFileBytes) {
        fail(label, "", "larger than 1 GiB");
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) {
        fail(label, "", "could not be read");
    }
    JsonParser parser(doc);
    if (!parser.parse(text)) {
        if (parser.too_deep) {
            fail_json(label, text, find_excess_depth(text),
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
        fail_json(label, text, parser.error_byte, what);
    }
}

template <std::size_t N>
void check_keys(const JsonNode& object, const std::array<std::string_view, N>& allowed,
                const std::string& file, const std::string& path, const std::string& prefix) {
    for (const JsonNode& m : object) {
        if (std::find(allowed.begin(), allowed.end(), m.key()) != allowed.end()) {
            continue;
        }
        std::string list;
        for (std::string_view a : allowed) {
            list += (list.empty() ? "" : ", ") + std::string(a);
        }
        fail(file, path, prefix + "unknown key " + in_quotes(m.key()) + " (allowed: " + list + ")");
    }
    if (const JsonNode* repeated = object.repeated_key()) {
        fail(file, path, prefix + "key " + in_quotes(repeated->key()) + " appears twice");
    }
}

constexpr std::array<std::string_view, 8> kObjectKeys = {
    "id", "name", "tag", "layer", "active", "transform", "components", "children"};
constexpr std::array<std::string_view, 10> kInstanceKeys = {
    "id",     "prefab",    "name",      "tag",        "layer",
    "active", "transform", "overrides", "components", "children"};
constexpr std::array<std::string_view, 4> kComponentKeys = {"id", "type", "enabled", "fields"};
constexpr std::array<std::string_view, 3> kTransformKeys = {"position", "rotation", "scale"};
constexpr std::array<std::string_view, 6> kObjectOverrideKeys = {"target", "name",   "tag",
                                                                 "layer",  "active", "transform"};
constexpr std::array<std::string_view, 3> kComponentOverrideKeys = {"target", "enabled", "fields"};

// The ids of one file, or of one prefab instance. An id of a prefab instance leads into the
// instance's own scope.
struct Scope {
    struct Entry {
        Handle<Tracked> target;
        Scope* inner = nullptr;
        std::string path;  // of the object (for a component, of its object)
    };
    std::unordered_map<int, Entry> ids;
    std::string prefab_label;  // "" for the scene file being loaded
};

struct FieldKey {
    const Component* component;
    const FieldInfo* field;
    bool operator==(const FieldKey&) const = default;
};

struct FieldKeyHash {
    std::size_t operator()(const FieldKey& k) const {
        return std::hash<const void*>()(k.component) * 31u ^ std::hash<const void*>()(k.field);
    }
};

struct PrefabDoc {
    JsonDocument doc;
    std::string label;
    const JsonNode* object = nullptr;
};

class SceneLoader final : public LoadContext {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    Engine& engine() override { return engine_; }
    const std::filesystem::path& content_dir() const override { return engine_.content_dir(); }

    void resolve_later(SceneRef ref, std::function<std::string(Tracked& target)> apply) override {
        pending_.push_back(
            Pending{current_scope_, std::move(ref), std::move(apply), current_location(), false});
        // Only fields of prefab objects can be read again by an override.
        if (current_field_.component != nullptr && current_scope_ != nullptr &&
            !current_scope_->prefab_label.empty()) {
            by_field_[current_field_].push_back(pending_.size() - 1);
        }
    }

    Scope& new_scope(std::string prefab_label) {
        Scope& s = scopes_.emplace_back();
        s.prefab_label = std::move(prefab_label);
        return s;
    }

    // Builds OBJECT (or a prefab instance) as the last child of `parent`.
    SceneObject& build_object(const JsonNode& json, SceneObject& parent, Scope& scope,
                              const std::string& file, const std::string& parent_path, Slot slot,
                              const std::string* name_override = nullptr, int depth = 0) {
        if (!json.is_object()) {
            fail(file, join_path(parent_path, slot.text()),
                 "expected an object {\"name\": ...}, found " + json.describe());
        }
        if (json.find("prefab") != nullptr) {
            return build_instance(json, parent, scope, file, parent_path, slot, name_override,
                                  depth);
        }
        const JsonNode* name_node = json.find("name");
        if (name_node == nullptr) {
            check_keys(json, kObjectKeys, file, join_path(parent_path, slot.text()), "");
            fail(file, join_path(parent_path, slot.text()), "missing \"name\"");
        }
        if (!name_node->is_string()) {
            fail(file, join_path(parent_path, slot.text()),
                 "name: expected a string, found " + name_node->describe());
        }
        std::string name =
            name_override != nullptr ? *name_override : std::string(name_node->text());
        const std::string path = join_path(parent_path, name);
        check_keys(json, kObjectKeys, file, path, "");

        SceneObject& object = engine_.create_object(std::move(name), &parent);
        if (const JsonNode* id = json.find("id")) {
            object.set_file_id(register_id(scope, *id, Handle<Tracked>(&object), file, path));
        }
        apply_object_keys(json, object, file, path);
        if (const JsonNode* components = json.find("components")) {
            build_components(*components, object, scope, file, path);
        }
        if (const JsonNode* children = json.find("children")) {
            build_children(*children, object, scope, file, path, depth);
        }
        return object;
    }

    // Resolves every reference of the load in the order they were read.
    void resolve_all() {
        for (Pending& p : pending_) {
            if (p.cancelled) {
                continue;
            }
            std::string error;
            Tracked* target = lookup(*p.scope, p.ref, error);
            if (target == nullptr) {
                throw LoadError{p.location + ": " + error};
            }
            try {
                error = p.apply(*target);
            } catch (const std::exception& e) {
                error = std::string("setting the reference threw: ") + e.what();
            } catch (...) {
                error = "setting the reference threw an exception of unknown type";
            }
            if (!error.empty()) {
                throw LoadError{p.location + ": " + error};
            }
        }
        pending_.clear();
        by_field_.clear();
    }

    // Reads and caches a prefab file. `where_file` and `where_path` locate the instance that
    // names it; an empty `where_file` means the prefab was asked for directly.
    const PrefabDoc& prefab(const std::string& written, const std::string& where_file,
                            const std::string& where_path, std::string& key) {
        const std::filesystem::path relative(written);
        const std::filesystem::path full =
            (relative.is_absolute() ? relative : content_dir() / relative).lexically_normal();
        key = full.string();
        if (const auto it = prefabs_.find(key); it != prefabs_.end()) {
            return *it->second;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(full, ec)) {
            if (where_file.empty()) {
                fail(key, "", "no such prefab file");
            }
            fail(where_file, where_path,
                 "prefab " + in_quotes(written) + " not found (no file " + key + ")");
        }
        auto prefab = std::make_unique<PrefabDoc>();
        prefab->label = key;
        read_json_file(full, key, prefab->doc);
        const JsonNode& root = prefab->doc.root();
        if (!root.is_object()) {
            fail(key, "", "expected {\"object\": {...}}, found " + root.describe());
        }
        for (const JsonNode& m : root) {
            if (m.key() != "object") {
                fail(key, "",
                     "unknown top-level key " + in_quotes(m.key()) +
                         " (a prefab file has \"object\")");
            }
        }
        prefab->object = root.find("object");
        if (prefab->object == nullptr) {
            fail(key, "", "missing \"object\"");
        }
        if (root.repeated_key() != nullptr) {
            fail(key, "", "key \"object\" appears twice");
        }
        return *prefabs_.emplace(key, std::move(prefab)).first->second;
    }

    std::vector<std::string>& prefab_stack() { return prefab_stack_; }

private:
    struct Pending {
        Scope* scope;
        SceneRef ref;
        std::function<std::string(Tracked&)> apply;
        std::string location;
        bool cancelled;
    };

    std::string current_location() const {
        if (current_file_ == nullptr || current_path_ == nullptr) {
            return "(reference outside a field)";
        }
        std::string out = *current_file_ + ": " + *current_path_;
        if (!current_label_.empty()) {
            out += ": " + current_label_;
        }
        return out;
    }

    static std::optional<int> positive_id(const JsonNode& json) {
        if (!json.is_int() || json.int_value() < 1 ||
            json.int_value() > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(json.int_value());
    }

    int register_id(Scope& scope, const JsonNode& id_json, Handle<Tracked> target,
                    const std::string& file, const std::string& path, Scope* inner = nullptr) {
        const std::optional<int> id = positive_id(id_json);
        if (!id) {
            fail(file, path, "id: expected a positive whole number, found " + id_json.describe());
        }
        const auto [it, inserted] = scope.ids.try_emplace(*id);
        if (!inserted) {
            fail(file, path,
                 "duplicate id " + std::to_string(*id) + " (already used by " + it->second.path +
                     ")");
        }
        it->second.target = target;
        it->second.inner = inner;
        it->second.path = path;
        return *id;
    }

    // Follows `ref` from `scope`; nullptr with `error` set when it leads nowhere.
    static Tracked* lookup(Scope& scope, const SceneRef& ref, std::string& error) {
        Scope* s = &scope;
        for (std::size_t i = 0; i < ref.path.size(); ++i) {
            const int id = ref.path[i];
            const auto it = s->ids.find(id);
            if (it == s->ids.end()) {
                error = "dangling reference " + ref_text(ref) + ": no id " + std::to_string(id) +
                        (i == 0 ? std::string(" in this file")
                                : " in prefab instance " + std::to_string(ref.path[i - 1]) + " (" +
                                      s->prefab_label + ")");
                return nullptr;
            }
            if (i + 1 < ref.path.size()) {
                if (it->second.inner == nullptr) {
                    error = "reference " + ref_text(ref) + ": id " + std::to_string(id) +
                            " is not a prefab instance";
                    return nullptr;
                }
                s = it->second.inner;
                continue;
            }
            Tracked* target = it->second.target.get();
            if (target == nullptr) {
                error = "dangling reference " + ref_text(ref) + ": id " + std::to_string(id) +
                        " was destroyed while loading";
            }
            return target;
        }
        error = "empty reference";
        return nullptr;
    }

    // The name is the caller's; tag, layer, active and transform are set here.
    void apply_object_keys(const JsonNode& json, SceneObject& object, const std::string& file,
                           const std::string& path) {
        if (const JsonNode* tag = json.find("tag")) {
            if (!tag->is_string()) {
                fail(file, path, "tag: expected a string, found " + tag->describe());
            }
            object.set_tag(std::string(tag->text()));
        }
        if (const JsonNode* layer = json.find("layer")) {
            int value = 0;
            if (std::string e = FieldCodec<int>::read(*layer, value, *this); !e.empty()) {
                fail(file, path, "layer: " + e);
            }
            object.set_layer(value);
        }
        if (const JsonNode* active = json.find("active")) {
            if (!active->is_bool()) {
                fail(file, path, "active: expected true or false, found " + active->describe());
            }
            object.set_active(active->as_bool());
        }
        if (const JsonNode* transform = json.find("transform")) {
            apply_transform(*transform, object.transform(), file, path);
        }
    }

    void apply_transform(const JsonNode& json, Transform& transform, const std::string& file,
                         const std::string& path) {
        if (!json.is_object()) {
            fail(file, path,
                 "transform: expected {\"position\": [x, y, z], ...}, found " + json.describe());
        }
        check_keys(json, kTransformKeys, file, path, "transform: ");
        if (const JsonNode* p = json.find("position")) {
            Vec3 v;
            if (std::string e = FieldCodec<Vec3>::read(*p, v, *this); !e.empty()) {
                fail(file, path, "transform.position: " + e);
            }
            transform.set_local_position(v);
        }
        if (const JsonNode* r = json.find("rotation")) {
            Quat q;
            if (std::string e = FieldCodec<Quat>::read(*r, q, *this); !e.empty()) {
                fail(file, path, "transform.rotation: " + e);
            }
            transform.set_local_rotation(q);
        }
        if (const JsonNode* s = json.find("scale")) {
            Vec3 v;
            if (std::string e = FieldCodec<Vec3>::read(*s, v, *this); !e.empty()) {
                fail(file, path, "transform.scale: " + e);
            }
            transform.set_local_scale(v);
        }
    }

    void build_children(const JsonNode& children, SceneObject& object, Scope& scope,
                        const std::string& file, const std::string& path, int depth) {
        if (!children.is_array()) {
            fail(file, path, "children: expected an array, found " + children.describe());
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            build_object(children[i], object, scope, file, path, Slot{"children", i}, nullptr,
                         depth + 1);
        }
    }

    void build_components(const JsonNode& components, SceneObject& object, Scope& scope,
                          const std::string& file, const std::string& path) {
        if (!components.is_array()) {
            fail(file, path, "components: expected an array, found " + components.describe());
        }
        for (std::size_t i = 0; i < components.size(); ++i) {
            const JsonNode& c = components[i];
            const auto slot = [i] { return Slot{"components", i}.text() + ": "; };
            if (!c.is_object()) {
                fail(file, path, slot() + "expected {\"type\": ...}, found " + c.describe());
            }
            check_keys(c, kComponentKeys, file, path, slot());
            const JsonNode* type_node = c.find("type");
            if (type_node == nullptr) {
                fail(file, path, slot() + "missing \"type\"");
            }
            if (!type_node->is_string()) {
                fail(file, path,
                     slot() + "type: expected a string, found " + type_node->describe());
            }
            const std::string_view type_name = type_node->text();
            const ComponentType* type = ComponentRegistry::global().find(type_name);
            if (type == nullptr) {
                fail(file, path, "unknown component type " + in_quotes(type_name));
            }
            Component* component = nullptr;
            try {
                component = add_component_by_name(object, type_name);
            } catch (const std::exception& e) {
                fail(file, path, type->name + ": creating the component threw: " + e.what());
            }
            if (component == nullptr) {
                fail(file, path, type->name + ": the type cannot be created");
            }
            if (const JsonNode* id = c.find("id")) {
                register_id(scope, *id, Handle<Tracked>(component), file, path);
            }
            if (const JsonNode* enabled = c.find("enabled")) {
                if (!enabled->is_bool()) {
                    fail(file, path,
                         type->name + ".enabled: expected true or false, found " +
                             enabled->describe());
                }
                component->set_enabled(enabled->as_bool());
            }
            if (const JsonNode* fields = c.find("fields")) {
                read_fields(*fields, *component, *type, scope, file, path);
            }
        }
    }

    // Reads `fields` into `component`; references in them are looked up from `scope`. A field
    // read again (an override) replaces what was read before, references included.
    void read_fields(const JsonNode& fields, Component& component, const ComponentType& type,
                     Scope& scope, const std::string& file, const std::string& path) {
        if (!fields.is_object()) {
            fail(file, path,
                 type.name + ": fields: expected {\"name\": value, ...}, found " +
                     fields.describe());
        }
        if (const JsonNode* repeated = fields.repeated_key()) {
            fail(file, path,
                 type.name + "." + std::string(repeated->key()) + ": the field appears twice");
        }
        for (const JsonNode& value : fields) {
            const std::string_view key = value.key();
            const FieldInfo* info = type.field(key);
            if (info == nullptr) {
                std::string known;
                for (const FieldInfo* f : type.all_fields()) {
                    known += (known.empty() ? "" : ", ") + f->name;
                }
                fail(file, path,
                     type.name + "." + std::string(key) + ": unknown field" +
                         (known.empty() ? " (" + type.name + " has no fields)"
                                        : " (" + type.name + " has " + known + ")"));
            }
            const FieldKey field_key{&component, info};
            if (!by_field_.empty()) {
                if (const auto earlier = by_field_.find(field_key); earlier != by_field_.end()) {
                    for (std::size_t index : earlier->second) {
                        pending_[index].cancelled = true;
                    }
                    by_field_.erase(earlier);
                }
            }
            current_scope_ = &scope;
            current_file_ = &file;
            current_path_ = &path;
            current_label_ = type.name + "." + info->name;
            current_field_ = field_key;
            std::string error;
            try {
                error = info->read(component, value, *this);
            } catch (const std::exception& e) {
                error = std::string("reading the field threw: ") + e.what();
            } catch (...) {
                error = "reading the field threw an exception of unknown type";
            }
            current_field_ = {nullptr, nullptr};
            current_file_ = nullptr;
            current_path_ = nullptr;
            if (!error.empty()) {
                fail(file, path, current_label_ + ": " + error);
            }
        }
    }

    SceneObject& build_instance(const JsonNode& json, SceneObject& parent, Scope& scope,
                                const std::string& file, const std::string& parent_path, Slot slot,
                                const std::string* name_override, int depth) {
        // The name an enclosing instance gives wins over this instance's own, which wins over
        // the prefab root's.
        const JsonNode* name_node = json.find("name");
        std::optional<std::string> own_name;
        if (name_node != nullptr && name_node->is_string()) {
            own_name.emplace(name_node->text());
        }
        const std::string* name = name_override != nullptr ? name_override
                                  : own_name               ? &*own_name
                                                           : nullptr;
        const std::string where = join_path(parent_path, name != nullptr ? *name : slot.text());
        check_keys(json, kInstanceKeys, file, where, "");
        const JsonNode& prefab_node = *json.find("prefab");
        if (!prefab_node.is_string()) {
            fail(file, where, "prefab: expected a file name, found " + prefab_node.describe());
        }
        if (name_node != nullptr && !name_node->is_string()) {
            fail(file, where, "name: expected a string, found " + name_node->describe());
        }
        const std::string written(prefab_node.text());
        std::string key;
        const PrefabDoc& doc = prefab(written, file, where, key);
        if (std::find(prefab_stack_.begin(), prefab_stack_.end(), key) != prefab_stack_.end()) {
            std::string chain;
            for (const std::string& p : prefab_stack_) {
                chain += shown(p) + " -> ";
            }
            fail(file, where,
                 "prefab " + in_quotes(written) + " includes itself: " + chain + shown(key));
        }
        if (prefab_stack_.size() >= static_cast<std::size_t>(kMaxPrefabDepth)) {
            fail(file, where,
                 "prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " levels");
        }

        Scope& inner = new_scope(doc.label);
        prefab_stack_.push_back(key);
        SceneObject& object = build_object(*doc.object, parent, inner, doc.label, parent_path,
                                           Slot{"object"}, name, depth);
        prefab_stack_.pop_back();
        const std::string path = join_path(parent_path, object.name());

        if (const JsonNode* id = json.find("id")) {
            object.set_file_id(
                register_id(scope, *id, Handle<Tracked>(&object), file, path, &inner));
        }
        apply_object_keys(json, object, file, path);
        if (const JsonNode* overrides = json.find("overrides")) {
            apply_overrides(*overrides, inner, scope, file, path, written);
        }
        if (const JsonNode* components = json.find("components")) {
            build_components(*components, object, scope, file, path);
        }
        if (const JsonNode* children = json.find("children")) {
            build_children(*children, object, scope, file, path, depth);
        }
        return object;
    }

    // `inner`: the instance's ids, which targets name; `outer`: the ids that references in the
    // overriding fields name, since they are written in the instancing file.
    void apply_overrides(const JsonNode& overrides, Scope& inner, Scope& outer,
                         const std::string& file, const std::string& path,
                         const std::string& prefab_written) {
        if (!overrides.is_array()) {
            fail(file, path, "overrides: expected an array, found " + overrides.describe());
        }
        for (std::size_t i = 0; i < overrides.size(); ++i) {
            const JsonNode& o = overrides[i];
            const std::string slot = Slot{"overrides", i}.text() + ": ";
            if (!o.is_object()) {
                fail(file, path, slot + "expected {\"target\": ID, ...}, found " + o.describe());
            }
            const JsonNode* target_node = o.find("target");
            if (target_node == nullptr) {
                fail(file, path, slot + "missing \"target\"");
            }
            SceneRef ref;
            if (!read_target_path(*target_node, ref)) {
                fail(file, path,
                     slot + "target: expected an id or a list of ids, found " +
                         target_node->describe());
            }
            const std::string target_text = "target " + target_node->describe();
            std::string error;
            Tracked* target = lookup(inner, ref, error);
            if (target == nullptr) {
                fail(file, path,
                     slot + target_text + " is not an id in prefab " + in_quotes(prefab_written));
            }
            const std::string target_path = find_path(inner, ref);
            if (auto* object = dynamic_cast<SceneObject*>(target)) {
                check_keys(o, kObjectOverrideKeys, file, path,
                           slot + target_text + " is an object: ");
                if (const JsonNode* name = o.find("name")) {
                    if (!name->is_string()) {
                        fail(file, target_path,
                             "name: expected a string, found " + name->describe());
                    }
                    object->set_name(std::string(name->text()));
                }
                apply_object_keys(o, *object, file, target_path);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                check_keys(o, kComponentOverrideKeys, file, path,
                           slot + target_text + " is a component: ");
                if (const JsonNode* enabled = o.find("enabled")) {
                    if (!enabled->is_bool()) {
                        fail(file, target_path,
                             component->type_name() + ".enabled: expected true or false, found " +
                                 enabled->describe());
                    }
                    component->set_enabled(enabled->as_bool());
                }
                if (const JsonNode* fields = o.find("fields")) {
                    if (component->type() == nullptr) {
                        fail(file, target_path,
                             component->type_name() + ": the type has no registered fields");
                    }
                    read_fields(*fields, *component, *component->type(), outer, file, target_path);
                }
            }
        }
    }

    // Fills `ref` from an override target: 5, or [7, 3] for id 3 of the nested instance 7.
    static bool read_target_path(const JsonNode& json, SceneRef& ref) {
        ref.path.clear();
        if (!json.is_array()) {
            const std::optional<int> id = positive_id(json);
            if (id) {
                ref.path.push_back(*id);
            }
            return id.has_value();
        }
        for (const JsonNode& j : json) {
            const std::optional<int> id = positive_id(j);
            if (!id) {
                return false;
            }
            ref.path.push_back(*id);
        }
        return !ref.path.empty();
    }

    static std::string find_path(Scope& scope, const SceneRef& ref) {
        Scope* s = &scope;
        for (std::size_t i = 0; i + 1 < ref.path.size(); ++i) {
            s = s->ids.at(ref.path[i]).inner;
        }
        return s->ids.at(ref.path.back()).path;
    }

    // A prefab file as messages show it: relative to the content folder when inside it.
    std::string shown(const std::string& key) const {
        const std::filesystem::path relative =
            std::filesystem::path(key).lexically_relative(content_dir().lexically_normal());
        if (relative.empty() || relative.native().starts_with("..")) {
            return key;
        }
        return relative.string();
    }

    Engine& engine_;
    std::deque<Scope> scopes_;
    std::unordered_map<std::string, std::unique_ptr<PrefabDoc>> prefabs_;
    std::vector<std::string> prefab_stack_;
    std::vector<Pending> pending_;
    std::unordered_map<FieldKey, std::vector<std::size_t>, FieldKeyHash> by_field_;

    // Where the field being read stands, for the references it leaves to resolve.
    Scope* current_scope_ = nullptr;
    const std::string* current_file_ = nullptr;
    const std::string* current_path_ = nullptr;
    std::string current_label_;
    FieldKey current_field_{nullptr, nullptr};
};

// The inactive object a load builds under, so that no hook runs before the whole file has
// been read. Destroys itself, and whatever is still under it, when the load ends.
class Staging {
public:
    Staging(Engine& engine, Scene& scene) : engine_(engine) {
        SceneObject& object = engine.create_object("(loading)", scene);
        object.set_active(false);
        handle_ = &object;
    }
    ~Staging() {
        if (SceneObject* object = handle_.get()) {
            try {
                engine_.destroy_immediate(*object);
            } catch (...) {
                // Destroy hooks report their own exceptions; a failure here leaves nothing to undo.
            }
        }
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    SceneObject& object() const { return *handle_; }
    bool holds(const SceneObject* object) const {
        return object != nullptr && object->parent() == handle_.get();
    }

private:
    Engine& engine_;
    Handle<SceneObject> handle_;
};

// Runs a load; its message on failure. Anything but the loader's own errors (a failed
// allocation, the scene manager's callback throwing) is reported behind the file name.
template <typename Body>
std::string guarded(const std::string& label, Body&& body) {
    try {
        body();
        return {};
    } catch (const LoadError& e) {
        return e.message;
    } catch (const std::exception& e) {
        return label + ": " + e.what();
    } catch (...) {
        return label + ": an exception of unknown type";
    }
}

}  // namespace

std::string load_scene_file(Engine& engine, Scene& scene, const std::filesystem::path& file,
                            const std::function<void()>& before_activation) {
    const std::string label = file.string();
    std::optional<Staging> staging;
    std::string error = guarded(label, [&] {
        SceneLoader loader(engine);
        JsonDocument doc;
        read_json_file(file, label, doc);
        const JsonNode& root = doc.root();
        if (!root.is_object()) {
            fail(label, "", "expected {\"objects\": [...]}, found " + root.describe());
        }
        for (const JsonNode& m : root) {
            if (m.key() != "objects") {
                fail(label, "",
                     "unknown top-level key " + in_quotes(m.key()) +
                         " (a scene file has \"objects\")");
            }
        }
        const JsonNode* objects = root.find("objects");
        if (objects == nullptr) {
            fail(label, "", "missing \"objects\"");
        }
        if (root.repeated_key() != nullptr) {
            fail(label, "", "key \"objects\" appears twice");
        }
        if (!objects->is_array()) {
            fail(label, "", "objects: expected an array, found " + objects->describe());
        }

        staging.emplace(engine, scene);
        Scope& scope = loader.new_scope("");
        std::vector<Handle<SceneObject>> roots;
        roots.reserve(objects->size());
        for (std::size_t i = 0; i < objects->size(); ++i) {
            roots.emplace_back(&loader.build_object((*objects)[i], staging->object(), scope, label,
                                                    "", Slot{"objects", i}));
        }
        loader.resolve_all();

        for (const auto& [id, entry] : scope.ids) {
            if (auto* object = dynamic_cast<SceneObject*>(entry.target.get())) {
                scene.register_file_id(id, *object);
            }
        }
        if (before_activation) {
            before_activation();
        }
        // Every root is in the scene before the first hook runs; the hooks then run root by
        // root in file order when the hold ends.
        Engine::ActivationHold hold(engine);
        for (const Handle<SceneObject>& root_handle : roots) {
            SceneObject* object = root_handle.get();
            if (staging->holds(object)) {
                object->set_parent(nullptr, false);
            }
        }
    });
    staging.reset();
    return error;
}

PrefabResult instantiate_prefab(Engine& engine, const std::filesystem::path& file,
                                SceneObject* parent) {
    PrefabResult result;
    std::optional<Staging> staging;
    result.error = guarded(file.string(), [&] {
        SceneLoader loader(engine);
        std::string key;
        const PrefabDoc& doc = loader.prefab(file.string(), "", "", key);
        Scene& scene = parent != nullptr ? parent->scene() : engine.scenes().current();
        staging.emplace(engine, scene);
        Scope& scope = loader.new_scope(doc.label);
        loader.prefab_stack().push_back(key);
        SceneObject& object = loader.build_object(*doc.object, staging->object(), scope, doc.label,
                                                  "", Slot{"object"});
        loader.prefab_stack().pop_back();
        loader.resolve_all();
        const Handle<SceneObject> handle(&object);
        object.set_parent(parent, false);
        result.object = handle.get();
    });
    if (!result.error.empty()) {
        result.object = nullptr;
    }
    staging.reset();
    return result;
}

std::string parse_reference(const FieldValue& value, SceneRef& out) {
    const auto bad = [&] {
        return "expected a reference {\"ref\": ID} or {\"ref\": [INSTANCE, ID]}, found " +
               value.describe();
    };
    if (value.kind() != FieldValue::Kind::kObject || value.size() != 1) {
        return bad();
    }
    const FieldValue* ref = value.member("ref");
    if (ref == nullptr) {
        return bad();
    }
    const auto read_id = [&](const FieldValue& v) {
        if (v.kind() != FieldValue::Kind::kInt || v.as_int() < 1 ||
            v.as_int() > std::numeric_limits<int>::max()) {
            return false;
        }
        out.path.push_back(static_cast<int>(v.as_int()));
        return true;
    };
    out.path.clear();
    if (ref->kind() == FieldValue::Kind::kArray) {
        if (ref->size() == 0) {
            return bad();
        }
        for (std::size_t i = 0; i < ref->size(); ++i) {
            if (!read_id(ref->at(i))) {
                return bad();
            }
        }
        return {};
    }
    return read_id(*ref) ? std::string() : bad();
}

namespace {

// The "arg" of a binding as written, kept until its operation is known.
struct WrittenArgument {
    bool present = false;
    FieldValue::Kind kind = FieldValue::Kind::kNull;
    std::int64_t int_value = 0;
    double number = 0.0;
    std::string text;
    bool flag = false;
    std::string described;
};

const char* takes_phrase(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::kInt:
            return "an int (a whole number)";
        case ArgumentKind::kFloat:
            return "a float";
        case ArgumentKind::kString:
            return "a string";
        case ArgumentKind::kBool:
            return "a bool (true or false)";
        case ArgumentKind::kObject:
            return "an object ({\"ref\": ID})";
        case ArgumentKind::kNone:
            break;
    }
    return "no argument";
}

// Sets the argument of `binding` from what was written; returns what is wrong or "".
std::string convert_argument(const OperationInfo& operation, const WrittenArgument& arg,
                             Event::Binding& binding) {
    if (!arg.present) {
        binding.has_argument = false;
        return {};
    }
    const std::string wrong =
        operation.name + " takes " + takes_phrase(operation.argument) + ", found " + arg.described;
    using Kind = FieldValue::Kind;
    switch (operation.argument) {
        case ArgumentKind::kNone:
            return wrong;
        case ArgumentKind::kInt:
            if (arg.kind != Kind::kInt || arg.int_value < std::numeric_limits<int>::min() ||
                arg.int_value > std::numeric_limits<int>::max()) {
                return wrong;
            }
            binding.argument = static_cast<int>(arg.int_value);
            break;
        case ArgumentKind::kFloat:
            if (arg.kind != Kind::kInt && arg.kind != Kind::kFloat) {
                return wrong;
            }
            binding.argument = static_cast<float>(arg.number);
            break;
        case ArgumentKind::kString:
            if (arg.kind != Kind::kString) {
                return wrong;
            }
            binding.argument = arg.text;
            break;
        case ArgumentKind::kBool:
            if (arg.kind != Kind::kBool) {
                return wrong;
            }
            binding.argument = arg.flag;
            break;
        case ArgumentKind::kObject:
            // A reference was resolved into binding.argument already; null is an empty handle.
            if (arg.kind == Kind::kNull) {
                binding.argument = Handle<SceneObject>();
            } else if (arg.kind != Kind::kObject) {
                return wrong;
            }
            break;
    }
    binding.has_argument = true;
    return {};
}

std::string operation_list(const ComponentType& type) {
    std::string out;
    for (const OperationInfo* o : type.all_operations()) {
        out += (out.empty() ? "" : ", ") + o->name;
    }
    return out.empty() ? type.name + " has no operations" : type.name + " has " + out;
}

}  // namespace

std::string read_event(const FieldValue& value, Event& out, LoadContext& context) {
    if (value.kind() != FieldValue::Kind::kArray) {
        return "expected a list of bindings [{\"target\": {\"ref\": ID}, \"operation\": NAME}], "
               "found " +
               value.describe();
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string slot = "binding " + std::to_string(i) + ": ";
        const FieldValue& b = value.at(i);
        if (b.kind() != FieldValue::Kind::kObject) {
            return slot + "expected {\"target\": {\"ref\": ID}, \"operation\": NAME}, found " +
                   b.describe();
        }
        for (const std::string& key : b.keys()) {
            if (key != "target" && key != "operation" && key != "arg") {
                return slot + "unknown key \"" + key + "\" (allowed: target, operation, arg)";
            }
        }
        const FieldValue* target = b.member("target");
        if (target == nullptr) {
            return slot + "missing \"target\"";
        }
        SceneRef target_ref;
        if (std::string error = parse_reference(*target, target_ref); !error.empty()) {
            return slot + "target: " + error;
        }
        const FieldValue* operation = b.member("operation");
        if (operation == nullptr) {
            return slot + "missing \"operation\"";
        }
        if (operation->kind() != FieldValue::Kind::kString) {
            return slot + "operation: expected a name, found " + operation->describe();
        }
        std::string operation_name = operation->as_string();

        auto binding = std::make_shared<Event::Binding>();
        WrittenArgument arg;
        if (const FieldValue* a = b.member("arg")) {
            arg.present = true;
            arg.kind = a->kind();
            arg.int_value = a->as_int();
            arg.number = a->as_number();
            arg.text = a->as_string();
            arg.flag = a->as_bool();
            arg.described = a->describe();
            if (arg.kind == FieldValue::Kind::kObject) {
                SceneRef arg_ref;
                if (std::string error = parse_reference(*a, arg_ref); !error.empty()) {
                    return slot + "arg: " + error;
                }
                // Registered before the target so that the argument is set when the binding
                // is added.
                context.resolve_later(std::move(arg_ref), [binding](Tracked& t) -> std::string {
                    auto* object = dynamic_cast<SceneObject*>(&t);
                    if (object == nullptr) {
                        if (auto* component = dynamic_cast<Component*>(&t)) {
                            object = &component->object();
                        }
                    }
                    binding->argument = Handle<SceneObject>(object);
                    return {};
                });
            }
        }
        context.resolve_later(
            std::move(target_ref),
            [binding, &out, slot, arg = std::move(arg),
             operation_name = std::move(operation_name)](Tracked& t) -> std::string {
                Component* component = dynamic_cast<Component*>(&t);
                const OperationInfo* op = nullptr;
                if (component != nullptr) {
                    const ComponentType* type = component->type();
                    op = type != nullptr ? type->operation(operation_name) : nullptr;
                    if (op == nullptr) {
                        return slot + "unknown operation \"" + operation_name + "\" (" +
                               (type != nullptr ? operation_list(*type)
                                                : component->type_name() + " is not registered") +
                               ")";
                    }
                } else if (auto* object = dynamic_cast<SceneObject*>(&t)) {
                    for (std::size_t c = 0; c < object->component_count() && op == nullptr; ++c) {
                        Component& candidate = object->component(c);
                        if (candidate.type() != nullptr) {
                            op = candidate.type()->operation(operation_name);
                            if (op != nullptr) {
                                component = &candidate;
                            }
                        }
                    }
                    if (op == nullptr) {
                        return slot + "unknown operation \"" + operation_name +
                               "\": no component of " + object->name() + " has it";
                    }
                } else {
                    return slot + "the target is neither an object nor a component";
                }
                if (std::string error = convert_argument(*op, arg, *binding); !error.empty()) {
                    return slot + error;
                }
                binding->target = component;
                binding->operation = op;
                out.add_binding(*binding);
                return {};
            });
    }
    return {};
}

std::string FieldCodec<Handle<SceneObject>>::read(const FieldValue& v, Handle<SceneObject>& out,
                                                  LoadContext& context) {
    if (v.kind() == FieldValue::Kind::kNull) {
        out = nullptr;
        return {};
    }
    SceneRef ref;
    if (std::string error = parse_reference(v, ref); !error.empty()) {
        return error;
    }
    context.resolve_later(std::move(ref), [&out](Tracked& target) -> std::string {
        auto* object = dynamic_cast<SceneObject*>(&target);
        if (object == nullptr) {
            const auto* component = dynamic_cast<const Component*>(&target);
            return "the reference names a component (" +
                   (component != nullptr ? component->type_name() : std::string("?")) +
                   "), not an object";
        }
        out = object;
        return {};
    });
    return {};
}

}  // namespace platform

namespace platform {

ParsedFieldValue parse_field_value(std::string_view json_text) {
    // The node is valid as long as its document: the result owns both.
    auto doc = std::make_shared<JsonDocument>();
    JsonParser parser(*doc);
    ParsedFieldValue result;
    if (!parser.parse(std::string(json_text))) {
        result.error = parser.too_deep ? "nested deeper than " + std::to_string(kMaxJsonDepth) +
                                             " levels"
                                       : "not a JSON value";
        return result;
    }
    result.value = std::shared_ptr<const FieldValue>(doc, &doc->root());
    return result;
}

}  // namespace platform
