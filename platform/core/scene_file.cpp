/*
 * Builds live objects from scene and prefab JSON. Both entry points create an inactive staging
 * object and let a SceneLoader build the tree under it, recursing through children and nested
 * prefabs. References met in fields are only queued, because their targets may come later in the
 * file; resolve_all connects them once the tree is complete. Only then do the objects leave
 * staging, which is when their hooks can run. Errors travel as exceptions up to guard_content, and
 * the staging object takes any half-built tree with it.
 */
#include "platform/core/scene_file.h"

#include <algorithm>
#include <array>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/core/component_registry.h"
#include "platform/core/detail/content_json.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

namespace {

using detail::check_keys;
using detail::ContentError;
using detail::fail;
using detail::JsonDocument;
using detail::JsonKey;
using detail::JsonNode;
using detail::JsonType;
using detail::require;

// Counts the prefabs open at one time, which is the length of prefab_stack_. With 64 open, the
// next one nested inside them is refused.
constexpr int kMaxPrefabDepth = 64;
// Object nesting across prefabs: each file is under the JSON depth cap, but a chain of
// prefabs is not, and building is recursive.
constexpr int kMaxObjectDepth = 256;
// One load makes at most this many objects: prefabs that include others more than once grow
// exponentially with the length of the chain.
constexpr std::size_t kMaxObjectsPerLoad = 250'000;

// Only the new name goes through detail::shown, because the parent path was already built that
// way. With an empty parent the result has no leading slash: "Player", then "Player/Gun".
std::string join_path(const std::string& parent, std::string_view name) {
    const std::string shown = detail::shown(name);
    return parent.empty() ? shown : parent + "/" + shown;
}

// Writes a reference the way a file spells it, so a message can be searched for: one id gives
// {"ref": 5}, a path gives {"ref": [7, 3]}.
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

// "children[3]", made only when a message needs it.
struct Slot {
    std::string_view list;
    // The largest size_t stands for "no index", so Slot{"object"} prints as plain "object".
    std::size_t index = std::numeric_limits<std::size_t>::max();

    std::string text() const {
        return index == std::numeric_limits<std::size_t>::max()
                   ? std::string(list)
                   : std::string(list) + "[" + std::to_string(index) + "]";
    }
};

// Keys whose values the loader checks itself are kAny: their messages say more than
// "expected a number".
constexpr std::array kObjectKeys = {JsonKey{"id"},
                                    JsonKey{"name", JsonType::kString, true},
                                    JsonKey{"tag", JsonType::kString},
                                    JsonKey{"layer"},
                                    JsonKey{"active", JsonType::kBool},
                                    JsonKey{"transform"},
                                    JsonKey{"components", JsonType::kArray},
                                    JsonKey{"children", JsonType::kArray}};
// Unlike in a plain object the name is optional, since the prefab's root supplies one. The
// overrides key is accepted only here.
constexpr std::array kInstanceKeys = {JsonKey{"id"},
                                      JsonKey{"prefab", JsonType::kAny, true},
                                      JsonKey{"name", JsonType::kString},
                                      JsonKey{"tag", JsonType::kString},
                                      JsonKey{"layer"},
                                      JsonKey{"active", JsonType::kBool},
                                      JsonKey{"transform"},
                                      JsonKey{"overrides", JsonType::kArray},
                                      JsonKey{"components", JsonType::kArray},
                                      JsonKey{"children", JsonType::kArray}};
constexpr std::array kComponentKeys = {JsonKey{"id"}, JsonKey{"type", JsonType::kString, true},
                                       JsonKey{"enabled"}, JsonKey{"fields"}};
constexpr std::array kTransformKeys = {JsonKey{"position"}, JsonKey{"rotation"}, JsonKey{"scale"}};
// The target isn't marked as required in either override list: apply_overrides has to find it
// first, because what it names decides which of the two lists applies.
constexpr std::array kObjectOverrideKeys = {
    JsonKey{"target"}, JsonKey{"name", JsonType::kString}, JsonKey{"tag", JsonType::kString},
    JsonKey{"layer"},  JsonKey{"active", JsonType::kBool}, JsonKey{"transform"}};
constexpr std::array kComponentOverrideKeys = {JsonKey{"target"}, JsonKey{"enabled"},
                                               JsonKey{"fields"}};

// The ids of one file, or of one prefab instance. An id of a prefab instance leads into the
// instance's own scope.
struct Scope {
    // One id can name an object or a component, so the handle holds their common base. It goes
    // null when the target is destroyed, which lookup checks.
    struct Entry {
        Handle<Tracked> target;
        // Set only for the id of a prefab instance. A reference path can step through this entry
        // only when it is set.
        Scope* inner = nullptr;
        std::string path;  // of the object (for a component, of its object)
    };
    std::unordered_map<int, Entry> ids;
    std::string prefab_label;  // "" for the scene file being loaded
};

// Identifies one field of one component by address, so two components of the same type keep
// separate entries. A null component means that no field is being read.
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

// The document is moved into place before object is looked up, because object points at a node of
// doc. Both must stay together for as long as the loader uses them.
struct PrefabDoc {
    PrefabDoc(JsonDocument document, std::string file_label)
        : doc(std::move(document)), label(std::move(file_label)) {}

    JsonDocument doc;
    std::string label;
    const JsonNode* object = nullptr;
    // The objects one instance makes, prefabs inside included; counted once when first asked.
    std::optional<std::size_t> objects;
    // True while expansion is walking this document. Meeting it again then means the prefab
    // includes itself, and the count returns 0 instead of recursing forever.
    bool counting = false;
};

// Holds everything one load needs: the scopes, the parsed prefabs, the object count and the queued
// references. Both entry points make a fresh one per call, so counts and caches never carry over.
// After an exception it is simply dropped, which is why its stacks and context need no unwinding.
class SceneLoader final : public LoadContext {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    Engine& engine() override { return engine_; }
    const std::filesystem::path& content_dir() const override { return engine_.content_dir(); }

    // Queues a reference together with the scope and the place it was read in, since both will
    // have moved on by the time resolve_all runs. For fields of prefab objects the queue index is
    // also filed under the field, so that read_fields can cancel the reference when an override
    // replaces it.
    void resolve_later(SceneRef ref, std::function<Status(Tracked& target)> apply) override {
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
        // Checked before recursing further, since each level uses stack. Depth runs on across
        // prefab borders instead of starting again at 0.
        if (depth >= kMaxObjectDepth) {
            fail(file, join_path(parent_path, slot.text()),
                 "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                     " levels (prefabs included)");
        }
        // Any "prefab" key, even one with a bad value, makes this an instance, so build_instance
        // reports what is wrong with it. Depth is passed on unchanged because the prefab's root
        // takes the instance's own place in the tree.
        if (json.find("prefab") != nullptr) {
            return build_instance(json, parent, scope, file, parent_path, slot, name_override,
                                  depth);
        }
        const JsonNode* name_node = json.find("name");
        // Tested before the keys are checked, so that an error in them can name the object when it
        // has a usable name, and fall back to its slot when it has not.
        const bool named = name_node != nullptr && name_node->is_string();
        require(check_keys(json, kObjectKeys, file,
                           join_path(parent_path, named ? name_node->text() : slot.text())));
        // The name node can be read here because check_keys has just required a string. The key is
        // required even when an override replaces its value.
        std::string name =
            name_override != nullptr ? *name_override : std::string(name_node->text());
        const std::string path = join_path(parent_path, name);

        // Counted before creation, so the object that would pass the limit is never made.
        count_objects(1, file, path);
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
        // Runs after all building, so a reference may name something that appears later in the
        // file or in a prefab instance built afterwards. The first failure ends the load.
        for (Pending& p : pending_) {
            if (p.cancelled) {
                continue;
            }
            const Result<Tracked*> target = lookup(*p.scope, p.ref);
            if (!target) {
                // Thrown directly instead of through fail, because the stored location already
                // includes the file and the path.
                throw ContentError{p.location + ": " + target.error()};
            }
            Status applied;
            try {
                applied = p.apply(*target.value());
            } catch (const std::exception& e) {
                applied = make_error(std::string("setting the reference threw: ") + e.what());
            } catch (...) {
                applied = make_error("setting the reference threw an exception of unknown type");
            }
            if (!applied) {
                throw ContentError{p.location + ": " + applied.error()};
            }
        }
        pending_.clear();
        by_field_.clear();
    }

    // Reads and caches a prefab file. `where_file` and `where_path` locate the instance that
    // names it; an empty `where_file` means the prefab was asked for directly.
    PrefabDoc& prefab(const std::string& written, const std::string& where_file,
                      const std::string& where_path, std::string& key) {
        const std::filesystem::path relative(written);
        const std::filesystem::path full =
            (relative.is_absolute() ? relative : content_dir() / relative).lexically_normal();
        // The normalized full path is the identity of a prefab: "a/../b.json" and "b.json" give
        // the same key and share one parsed document. The caller gets the key back for the
        // self-inclusion check on prefab_stack_.
        key = full.string();
        if (const auto it = prefabs_.find(key); it != prefabs_.end()) {
            return *it->second;
        }
        std::error_code ec;
        // The error_code overload makes a file system error count as "no such file" instead of
        // throwing an exception of another type.
        if (!std::filesystem::is_regular_file(full, ec)) {
            if (where_file.empty()) {
                fail(key, "", "no such prefab file");
            }
            fail(where_file, where_path,
                 "prefab " + detail::quoted_text(written) + " not found (no file " + key + ")");
        }
        // The document enters the cache only after its root has passed the checks below, so a
        // cached entry always has its object node set.
        auto prefab = std::make_unique<PrefabDoc>(require(detail::read_json_file(full, key)), key);
        const JsonNode& root = prefab->doc.root();
        if (!root.is_object()) {
            fail(key, "", "expected {\"object\": {...}}, found " + root.describe());
        }
        require(check_keys(root, {JsonKey{"object", JsonType::kAny, true}}, key, ""));
        prefab->object = root.find("object");
        return *prefabs_.emplace(key, std::move(prefab)).first->second;
    }

    std::vector<std::string>& prefab_stack() { return prefab_stack_; }

private:
    void count_objects(std::size_t count, const std::string& file, const std::string& path) {
        // The total only grows during a load and covers all its files. Instances are not counted
        // themselves; the root of their prefab is, when build_object makes it.
        made_ += count;
        if (made_ > kMaxObjectsPerLoad) {
            fail(file, path,
                 "more than " + std::to_string(kMaxObjectsPerLoad) + " objects in one load");
        }
    }

    // The objects an instance of `doc` at object depth `depth` makes, prefabs inside included,
    // for refusing an expansion before it is built; the count made while building is the
    // limit that holds. A prefab inside that cannot be read, includes itself or nests too
    // deep counts nothing here: building it reports that with its place.
    std::size_t expansion(PrefabDoc& doc, int depth) {
        // Remembering the total keeps this cheap where the tree itself would be huge. If B makes 3
        // objects and A is one object with two B instances as children, A counts 1 + 3 + 3 = 7
        // while B is walked once. A chain of such doublings is therefore counted file by file, not
        // object by object.
        if (doc.objects) {
            return *doc.objects;
        }
        if (doc.counting) {
            return 0;
        }
        doc.counting = true;
        std::size_t total = 0;
        count_node(*doc.object, depth, total);
        doc.counting = false;
        doc.objects = total;
        return total;
    }

    void count_node(const JsonNode& node, int depth, std::size_t& total) {
        // Past the limit the exact figure no longer matters, because the instance is refused
        // anyway. The other two cases are errors that building reports, so here they just add
        // nothing.
        if (total > kMaxObjectsPerLoad || depth >= kMaxObjectDepth || !node.is_object()) {
            return;
        }
        const JsonNode* prefab_node = node.find("prefab");
        if (prefab_node == nullptr) {
            ++total;
        } else if (prefab_node->is_string() &&
                   detail::check_content_path(prefab_node->text()).ok()) {
            try {
                std::string key;
                // The "-" only makes where_file non-empty, which selects the message for a named
                // instance; the catch below drops that message. A prefab read successfully here
                // stays cached, so building it later doesn't parse it again.
                PrefabDoc& inner = prefab(std::string(prefab_node->text()), "-", "", key);
                total += expansion(inner, depth);
            } catch (const ContentError&) {
            }
        }
        // Children written on an instance come on top of what its prefab makes, so they are
        // counted in both cases.
        if (const JsonNode* children = node.find("children");
            children != nullptr && children->is_array()) {
            for (const JsonNode& child : *children) {
                count_node(child, depth + 1, total);
            }
        }
    }

    // One reference waiting for resolve_all. A cancelled entry stays in the list, because
    // by_field_ refers to entries by index and removing one would shift those after it.
    struct Pending {
        Scope* scope;
        SceneRef ref;
        std::function<Status(Tracked&)> apply;
        std::string location;
        bool cancelled;
    };

    // Builds the text while the field is still being read; the pointers it uses are cleared
    // straight afterwards. A reference queued at any other time gets the placeholder text.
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
        // The range is tested on the wide value before the cast, so 2147483648 is refused rather
        // than wrapped to a negative id. 0, -3 and 1.5 are refused too.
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
        // An existing entry is left untouched, so the message can say who already holds the id.
        // Objects and components of one scope share the same ids: a component can't reuse the id
        // of an object.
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

    // Follows `ref` from `scope` to what it names (never null), or says where it leads nowhere.
    static Result<Tracked*> lookup(Scope& scope, const SceneRef& ref) {
        // Each id but the last must be a prefab instance, whose inner scope is searched next. For
        // [7, 3], id 7 is found in the starting scope, the walk moves into that instance, and id 3
        // is looked up there. A plain [7] gives the instance's root object instead.
        Scope* s = &scope;
        for (std::size_t i = 0; i < ref.path.size(); ++i) {
            const int id = ref.path[i];
            const auto it = s->ids.find(id);
            if (it == s->ids.end()) {
                return make_error(
                    "dangling reference " + ref_text(ref) + ": no id " + std::to_string(id) +
                    (i == 0 ? std::string(" in this file")
                            : " in prefab instance " + std::to_string(ref.path[i - 1]) + " (" +
                                  s->prefab_label + ")"));
            }
            if (i + 1 < ref.path.size()) {
                if (it->second.inner == nullptr) {
                    return make_error("reference " + ref_text(ref) + ": id " + std::to_string(id) +
                                      " is not a prefab instance");
                }
                s = it->second.inner;
                continue;
            }
            Tracked* target = it->second.target.get();
            // The id was registered, but its object or component is gone by now, so the handle has
            // nothing to give.
            if (target == nullptr) {
                return make_error("dangling reference " + ref_text(ref) + ": id " +
                                  std::to_string(id) + " was destroyed while loading");
            }
            return target;
        }
        return make_error("empty reference");
    }

    // The name is the caller's; tag, layer, active and transform are set here, on keys
    // whose types were checked.
    void apply_object_keys(const JsonNode& json, SceneObject& object, const std::string& file,
                           const std::string& path) {
        // Only keys that are present change anything. An instance or an override can therefore set
        // the tag alone and keep the layer, active state and transform the prefab gave.
        if (const JsonNode* tag = json.find("tag")) {
            object.set_tag(std::string(tag->text()));
        }
        if (const JsonNode* layer = json.find("layer")) {
            int value = 0;
            if (Status read = FieldCodec<int>::read(*layer, value, *this); !read) {
                fail(file, path, "layer: " + read.error());
            }
            object.set_layer(value);
        }
        if (const JsonNode* active = json.find("active")) {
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
        require(check_keys(json, kTransformKeys, file, path, "transform: "));
        // Each part is read into a local and set only when it reads without error. A part that is
        // left out keeps its current value, so overriding the position doesn't disturb the
        // prefab's rotation or scale.
        if (const JsonNode* p = json.find("position")) {
            Vec3 v;
            if (Status read = FieldCodec<Vec3>::read(*p, v, *this); !read) {
                fail(file, path, "transform.position: " + read.error());
            }
            transform.set_local_position(v);
        }
        if (const JsonNode* r = json.find("rotation")) {
            Quat q;
            if (Status read = FieldCodec<Quat>::read(*r, q, *this); !read) {
                fail(file, path, "transform.rotation: " + read.error());
            }
            transform.set_local_rotation(q);
        }
        if (const JsonNode* s = json.find("scale")) {
            Vec3 v;
            if (Status read = FieldCodec<Vec3>::read(*s, v, *this); !read) {
                fail(file, path, "transform.scale: " + read.error());
            }
            transform.set_local_scale(v);
        }
    }

    void build_children(const JsonNode& children, SceneObject& object, Scope& scope,
                        const std::string& file, const std::string& path, int depth) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            // No name override is passed down: a name given by an instance applies to the root of
            // its prefab, not to the children below it.
            build_object(children[i], object, scope, file, path, Slot{"children", i}, nullptr,
                         depth + 1);
        }
    }

    void build_components(const JsonNode& components, SceneObject& object, Scope& scope,
                          const std::string& file, const std::string& path) {
        for (std::size_t i = 0; i < components.size(); ++i) {
            const JsonNode& c = components[i];
            const auto slot = [i] { return Slot{"components", i}.text() + ": "; };
            if (!c.is_object()) {
                fail(file, path, slot() + "expected {\"type\": ...}, found " + c.describe());
            }
            require(check_keys(c, kComponentKeys, file, path, slot()));
            // Can be dereferenced without a test, since check_keys has just required a string
            // "type".
            const std::string_view type_name = c.find("type")->text();
            const ComponentType* type = ComponentRegistry::global().find(type_name);
            if (type == nullptr) {
                fail(file, path, "unknown component type " + detail::quoted_text(type_name));
            }
            Component* component = nullptr;
            try {
                // The component is created on an object under the inactive staging object, ahead
                // of its enabled state and its fields. Exceptions are turned into a load error
                // here, where the component type is still known.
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
        // Refused up front, because the loop below treats a second read of a field as an override
        // and would let the later value win without a word.
        if (const JsonNode* repeated = fields.repeated_key()) {
            fail(file, path,
                 type.name + "." + detail::shown(repeated->key()) + ": the field appears twice");
        }
        for (const JsonNode& value : fields) {
            const std::string_view key = value.key();
            const FieldInfo* info = type.field(key);
            if (info == nullptr) {
                // The known names are collected only for the message, so a misspelt field can be
                // corrected from the error alone.
                std::string known;
                for (const FieldInfo* f : type.all_fields()) {
                    known += (known.empty() ? "" : ", ") + f->name;
                }
                fail(file, path,
                     type.name + "." + detail::shown(key) + ": unknown field" +
                         (known.empty() ? " (" + type.name + " has no fields)"
                                        : " (" + type.name + " has " + known + ")"));
            }
            const FieldKey field_key{&component, info};
            if (!by_field_.empty()) {
                // The field was read before and left references behind. If the prefab queued one
                // at index 4 and an override now sets the field, entry 4 is cancelled and the
                // record dropped; the read below files its own. Without this, resolve_all would
                // also apply the prefab's target.
                if (const auto earlier = by_field_.find(field_key); earlier != by_field_.end()) {
                    for (std::size_t index : earlier->second) {
                        pending_[index].cancelled = true;
                    }
                    by_field_.erase(earlier);
                }
            }
            // Sets the context that resolve_later picks up while info->read runs. The scope is the
            // one of the file the value is written in, which for an override is not the scope of
            // the component.
            current_scope_ = &scope;
            current_file_ = &file;
            current_path_ = &path;
            current_label_ = type.name + "." + info->name;
            current_field_ = field_key;
            Status read;
            try {
                read = info->read(component, value, *this);
            } catch (const std::exception& e) {
                read = make_error(std::string("reading the field threw: ") + e.what());
            } catch (...) {
                read = make_error("reading the field threw an exception of unknown type");
            }
            // Cleared on failure as well, before fail throws. The label stays, because the message
            // below still uses it.
            current_field_ = {nullptr, nullptr};
            current_file_ = nullptr;
            current_path_ = nullptr;
            if (!read) {
                fail(file, path, current_label_ + ": " + read.error());
            }
        }
    }

    // Builds the prefab in a scope of its own, then lays the instance's keys, overrides,
    // components and children over the result. All checks that can refuse the prefab come before
    // its first object is made.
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
        require(check_keys(json, kInstanceKeys, file, where));
        const JsonNode& prefab_node = *json.find("prefab");
        if (!prefab_node.is_string()) {
            fail(file, where, "prefab: expected a file name, found " + prefab_node.describe());
        }
        const std::string written(prefab_node.text());
        // The written path is checked before prefab() turns it into a file name and touches the
        // disk.
        if (const Status checked = detail::check_content_path(written); !checked) {
            fail(file, where, "prefab: " + checked.error());
        }
        std::string key;
        PrefabDoc& doc = prefab(written, file, where, key);
        // The stack holds only the prefabs being built right now. A prefab used twice side by side
        // is fine, because the first use has been popped by then; A inside B inside A is caught
        // here, and the message shows the chain.
        if (std::find(prefab_stack_.begin(), prefab_stack_.end(), key) != prefab_stack_.end()) {
            std::string chain;
            for (const std::string& p : prefab_stack_) {
                chain += shown(p) + " -> ";
            }
            fail(file, where,
                 "prefab " + detail::quoted_text(written) + " includes itself: " + chain +
                     shown(key));
        }
        if (prefab_stack_.size() >= static_cast<std::size_t>(kMaxPrefabDepth)) {
            fail(file, where,
                 "prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " levels");
        }

        // Refused before anything of it is built.
        if (made_ + expansion(doc, depth) > kMaxObjectsPerLoad) {
            fail(file, where,
                 "prefab " + detail::quoted_text(written) + " would make more than " +
                     std::to_string(kMaxObjectsPerLoad) + " objects in one load");
        }
        // Every instance gets its own scope, so two instances of one prefab can both contain id 5
        // without clashing. A reference from outside tells them apart by the instance id in front
        // of it.
        Scope& inner = new_scope(doc.label);
        prefab_stack_.push_back(key);
        SceneObject& object = build_object(*doc.object, parent, inner, doc.label, parent_path,
                                           Slot{"object"}, name, depth);
        prefab_stack_.pop_back();
        // The name is read back from the object, because without a name from outside it comes from
        // the prefab's root.
        const std::string path = join_path(parent_path, object.name());

        if (const JsonNode* id = json.find("id")) {
            // The same root object can now be known by two ids: its own one in the inner scope and
            // this one in the instancing file's scope. Passing the inner scope along is what lets
            // [7, 3] lead on into the instance.
            object.set_file_id(
                register_id(scope, *id, Handle<Tracked>(&object), file, path, &inner));
        }
        // Comes before the overrides, so an override that targets the prefab's root wins over the
        // same key written on the instance.
        apply_object_keys(json, object, file, path);
        if (const JsonNode* overrides = json.find("overrides")) {
            apply_overrides(*overrides, inner, scope, file, path, written);
        }
        if (const JsonNode* components = json.find("components")) {
            // Added components and children are written in the instancing file, so their ids and
            // references belong to its scope and not to the prefab's.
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
            // Searched from the inner scope only, so an override can reach into this instance,
            // including prefabs nested in it, but never to anything outside.
            const Result<Tracked*> found = lookup(inner, ref);
            if (!found) {
                fail(file, path,
                     slot + target_text + " is not an id in prefab " +
                         detail::quoted_text(prefab_written));
            }
            Tracked* target = found.value();
            const std::string target_path = find_path(inner, ref);
            // The kind of target decides which keys are allowed: a "fields" key on an object is an
            // error, and so is a "tag" on a component.
            if (auto* object = dynamic_cast<SceneObject*>(target)) {
                require(check_keys(o, kObjectOverrideKeys, file, path,
                                   slot + target_text + " is an object: "));
                if (const JsonNode* name = o.find("name")) {
                    // The path kept in the scope isn't updated, so later messages still show the
                    // name the object was built with.
                    object->set_name(std::string(name->text()));
                }
                apply_object_keys(o, *object, file, target_path);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                require(check_keys(o, kComponentOverrideKeys, file, path,
                                   slot + target_text + " is a component: "));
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
        // Returns false for anything that is not a positive id or a non-empty list of them. In
        // that case ref may hold the ids read before the bad one, and the caller must not use it.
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

    // Must follow a successful lookup of the same reference: that guarantees every id exists and
    // every step but the last has an inner scope.
    static std::string find_path(Scope& scope, const SceneRef& ref) {
        Scope* s = &scope;
        for (std::size_t i = 0; i + 1 < ref.path.size(); ++i) {
            s = s->ids.at(ref.path[i]).inner;
        }
        return s->ids.at(ref.path.back()).path;
    }

    // A prefab file as messages show it: relative to the content folder when inside it.
    std::string shown(const std::string& key) const {
        // With content in /game/content, /game/content/ui/a.json shows as ui/a.json. A file
        // outside gives a path starting with "..", and one with no relative form gives an empty
        // path; both are shown in full.
        const std::filesystem::path relative =
            std::filesystem::path(key).lexically_relative(content_dir().lexically_normal());
        if (relative.empty() || relative.native().starts_with("..")) {
            return key;
        }
        return relative.string();
    }

    Engine& engine_;
    // A deque because entries, queued references and callers keep pointers to scopes while more
    // are added. A vector would move them as it grew.
    std::deque<Scope> scopes_;
    std::unordered_map<std::string, std::unique_ptr<PrefabDoc>> prefabs_;
    std::vector<std::string> prefab_stack_;
    std::size_t made_ = 0;
    // Resolved in this order, front to back. The lists in by_field_ are indexes into it, so
    // entries are appended or cancelled but never removed one by one.
    std::vector<Pending> pending_;
    std::unordered_map<FieldKey, std::vector<std::size_t>, FieldKeyHash> by_field_;

    // Where the field being read stands, for the references it leaves to resolve.
    Scope* current_scope_ = nullptr;
    // These two point at strings owned by the callers of read_fields, so they are valid only while
    // a field is being read.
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
        // Must happen before anything is built below it, since being under an inactive object is
        // what holds the hooks back.
        object.set_active(false);
        handle_ = &object;
    }
    ~Staging() {
        // After a successful load the built objects have already moved out, and only the empty
        // staging object goes. After a failure the partial tree is still below it and goes too.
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

private:
    Engine& engine_;
    Handle<SceneObject> handle_;
};

}  // namespace

// Loads a scene file into an existing scene. On an error while reading, building or resolving, no
// root has been released into the scene. The optional before_activation runs when the references
// are connected and the ids registered, but before any loaded object leaves staging.
Status load_scene_file(Engine& engine, Scene& scene, const std::filesystem::path& file,
                       const std::function<void()>& before_activation) {
    const std::string label = file.string();
    // Declared outside the lambda so that it outlives the loader and the activation hold, and a
    // failed tree is torn down only once guard_content has finished.
    std::unique_ptr<Staging> staging;
    Status status = detail::guard_content(label, [&] {
        SceneLoader loader(engine);
        const JsonDocument doc = require(detail::read_json_file(file, label));
        const JsonNode& root = doc.root();
        if (!root.is_object()) {
            fail(label, "", "expected {\"objects\": [...]}, found " + root.describe());
        }
        require(check_keys(root, {JsonKey{"objects", JsonType::kArray, true}}, label, ""));
        const JsonNode* objects = root.find("objects");

        // Created only after the file has been parsed and its root checked, so an unreadable file
        // never touches the scene.
        staging = std::make_unique<Staging>(engine, scene);
        Scope& scope = loader.new_scope("");
        for (std::size_t i = 0; i < objects->size(); ++i) {
            loader.build_object((*objects)[i], staging->object(), scope, label, "",
                                Slot{"objects", i});
        }
        loader.resolve_all();

        // Only ids written in the scene file itself are registered; those inside prefabs can
        // repeat between instances. The cast skips components and anything destroyed in the
        // meantime.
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
        staging->object().release_children();
    });
    staging.reset();
    return status;
}

// Makes one instance of a prefab under the given parent, or in the current scene when the parent
// is null. It follows the same stages as a scene load, with the prefab's own root as the only
// object released.
Result<SceneObject*> instantiate_prefab(Engine& engine, const std::filesystem::path& file,
                                        SceneObject* parent) {
    std::unique_ptr<Staging> staging;
    Result<SceneObject*> result = detail::guard_content(file.string(), [&] {
        SceneLoader loader(engine);
        std::string key;
        const PrefabDoc& doc = loader.prefab(file.string(), "", "", key);
        Scene& scene = parent != nullptr ? parent->scene() : engine.scenes().current();
        staging = std::make_unique<Staging>(engine, scene);
        Scope& scope = loader.new_scope(doc.label);
        // Pushed by hand because this prefab wasn't reached through build_instance. Without it, a
        // prefab that includes itself would be built one level further before the check noticed.
        loader.prefab_stack().push_back(key);
        SceneObject& object = loader.build_object(*doc.object, staging->object(), scope, doc.label,
                                                  "", Slot{"object"});
        loader.prefab_stack().pop_back();
        loader.resolve_all();
        // Leaving staging can activate the object, and its hooks may destroy it. Going through the
        // handle then returns null in a successful result instead of a dangling pointer.
        const Handle<SceneObject> handle(&object);
        object.set_parent(parent, false);
        return handle.get();
    });
    staging.reset();
    return result;
}

}  // namespace platform
