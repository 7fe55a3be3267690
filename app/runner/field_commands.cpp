/*
 * Lets scripts check and set component fields and registered constants, and check where an object
 * is. A field or a constant is first turned into a Target, a set of callbacks, so one checking
 * path and one setting path serve both. The script's word is parsed, object paths in it become
 * numbered references, and the codec reads the result with a ScriptContext that turns the numbers
 * back into objects. Unusable input throws ScriptError, while a value that merely differs goes to
 * the runner's expect.
 */
#include "app/runner/field_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "app/runner/script_commands.h"
#include "app/runner/script_runner.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {

namespace {

using Args = std::vector<std::string>;
using Rewrite = std::function<Result<std::string>(const FieldValue&, LoadContext&)>;

// For messages only: nothing inside the text is escaped, so text that is parsed again goes through
// detail::write_string instead.
std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A field or a constant as the commands see it.
struct Target {
    // "PATH Type.field" or "NAME", for messages.
    std::string label;
    // Used in the message for a value that has no writer.
    std::string type_name;
    // Tells which strings of a value name scene objects: none, all of them, or just those directly
    // under a "target" key.
    PathStrings paths = PathStrings::kNone;
    // Gives the text the codec would write for a value. It is handed no component, so a check can
    // run without changing one.
    Rewrite rewrite;
    // Empty when the value type has no writer.
    std::function<std::string()> write;
    // Stores a value in the target. A reference that fails to resolve is recorded in the context,
    // so callers look at the context's status as well as the one returned.
    std::function<Status(const FieldValue&, LoadContext&)> read;
};

// The objects a script value names are all there already, so references resolve at once.
class ScriptContext final : public LoadContext {
public:
    // The two lists run in parallel: entry i holds the object and the path for reference number i
    // + 1. The objects are raw pointers, so a context is used within the command that made it and
    // then dropped.
    ScriptContext(Engine& engine, std::vector<SceneObject*> named, std::vector<std::string> paths)
        : engine_(engine), named_(std::move(named)), paths_(std::move(paths)) {}

    Engine& engine() override { return engine_; }
    const std::filesystem::path& content_dir() const override { return engine_.content_dir(); }
    // Calls apply before returning, so once the codec is done the outcome is already in status().
    void resolve_later(SceneRef ref, std::function<Status(Tracked& target)> apply) override {
        // After a failure later references are not applied, which keeps the first error in place.
        if (!status_) {
            return;
        }
        // Numbers start at 1, as name_references hands them out, and a path of several steps is
        // refused. With two named objects, 2 gives index 1 and 3 is an error.
        if (ref.path.size() != 1 || ref.path[0] < 1 ||
            static_cast<std::size_t>(ref.path[0]) > named_.size()) {
            status_ = make_error("a reference the script did not name by path");
            return;
        }
        const auto index = static_cast<std::size_t>(ref.path[0] - 1);
        // The error is prefixed with the path as the script wrote it, since the number means
        // nothing to its reader.
        status_ = detail::prefixed(in_quotes(paths_[index]) + ": ", apply(*named_[index]));
    }
    // The first reference that failed to resolve, if any.
    const Status& status() const { return status_; }

private:
    Engine& engine_;
    std::vector<SceneObject*> named_;
    std::vector<std::string> paths_;
    Status status_;
};

std::string write_double(double value) {
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, result.ptr);
}

// Writes `value` back as JSON text with each string that names an object replaced by
// {"ref": N}, N counting the objects named so far from 1.
void name_references(ScriptRunner& runner, const FieldValue& value, PathStrings paths,
                     bool is_target, std::vector<SceneObject*>& named,
                     std::vector<std::string>& named_paths, std::string& out) {
    switch (value.kind()) {
        case FieldValue::Kind::kNull:
            out += "null";
            return;
        case FieldValue::Kind::kBool:
            out += value.as_bool() ? "true" : "false";
            return;
        case FieldValue::Kind::kInt:
            out += std::to_string(value.as_int());
            return;
        case FieldValue::Kind::kFloat:
            out += write_double(value.as_number());
            return;
        case FieldValue::Kind::kString:
            // With kTargets, {"target": "A", "name": "B"} turns "A" into a reference and leaves
            // "B" a string. A path that occurs twice is looked up twice and gets two numbers.
            if (paths == PathStrings::kAll || is_target) {
                named.push_back(&runner.object(value.as_string()));
                named_paths.push_back(value.as_string());
                // The object is already in the list, so its size is the new number: 1 for the
                // first.
                out += "{\"ref\": " + std::to_string(named.size()) + "}";
            } else {
                out += detail::write_string(value.as_string());
            }
            return;
        case FieldValue::Kind::kArray:
            out += "[";
            for (std::size_t i = 0; i < value.size(); ++i) {
                out += i > 0 ? ", " : "";
                // Elements are not targets themselves, even in an array under a "target" key, but
                // an object among them can have a "target" of its own.
                name_references(runner, value.at(i), paths, false, named, named_paths, out);
            }
            out += "]";
            return;
        case FieldValue::Kind::kObject: {
            // A number written by the script would be looked up in the list built here and could
            // hit an unrelated object.
            if (value.member("ref") != nullptr) {
                throw ScriptError("name objects by their path, not by {\"ref\": id}");
            }
            out += "{";
            bool first = true;
            for (const std::string& key : value.keys()) {
                out += (first ? "" : ", ") + detail::write_string(key) + ": ";
                first = false;
                name_references(runner, *value.member(key), paths,
                                paths == PathStrings::kTargets && key == "target", named,
                                named_paths, out);
            }
            out += "}";
            return;
        }
    }
}

// A script's value, parsed by the scene files' reader, with its object paths resolved.
struct ScriptValue {
    // The context belongs to this value alone, because its numbers count the paths found in it.
    std::shared_ptr<const FieldValue> value;
    std::unique_ptr<ScriptContext> context;
};

ScriptValue script_value(ScriptRunner& runner, const std::string& word, PathStrings paths) {
    Result<std::shared_ptr<const FieldValue>> parsed = parse_field_value(word);
    if (!parsed) {
        // A word that does not parse is taken as a plain string: Gate is read as "Gate", while 12
        // stays a number and true a bool.
        parsed = parse_field_value(detail::write_string(word));
    }
    if (!parsed) {
        throw ScriptError("cannot read the value " + in_quotes(word) + ": " + parsed.error());
    }
    std::vector<SceneObject*> named;
    std::vector<std::string> named_paths;
    // With kNone the context gets empty lists, so a reference the codec still finds in the value
    // fails to resolve.
    if (paths != PathStrings::kNone) {
        std::string text;
        // The parsed value is const, so the strings are replaced by writing it out as text and
        // parsing that again.
        name_references(runner, *parsed.value(), paths, false, named, named_paths, text);
        parsed = parse_field_value(text);
        if (!parsed) {
            throw ScriptError("cannot read the value " + in_quotes(word) + ": " + parsed.error());
        }
    }
    return {
        std::move(parsed).value(),
        std::make_unique<ScriptContext>(runner.engine(), std::move(named), std::move(named_paths))};
}

// The given value as the field's codec reads and writes it; throws ScriptError naming the
// target when the codec refuses it.
std::string rewritten(ScriptRunner& runner, const Target& target, const std::string& word) {
    const ScriptValue given = script_value(runner, word, target.paths);
    Result<std::string> written = target.rewrite(*given.value, *given.context);
    if (!written) {
        throw ScriptError(target.label + ": " + written.error());
    }
    // Tested apart from the codec's own result: resolve_later returns nothing, so the codec can
    // succeed although a reference failed.
    if (const Status& resolved = given.context->status(); !resolved) {
        throw ScriptError(target.label + ": " + resolved.error());
    }
    return std::move(written).value();
}

// Both "±0.01" and "+-0.01" give 0.01. The mark is required, and a negative number leaves the loop
// to end in the same error as a missing mark.
double tolerance_argument(const std::string& word) {
    for (const std::string_view prefix : {"±", "+-"}) {
        if (word.starts_with(prefix)) {
            const double tolerance = ScriptRunner::number_argument(word.substr(prefix.size()));
            if (tolerance < 0.0) {
                break;
            }
            return tolerance;
        }
    }
    throw ScriptError("expected a tolerance like ±0.01, found " + in_quotes(word));
}

// Repeats the tolerance as the script wrote it, or gives nothing when there was none.
std::string tolerance_text(const Args& args, std::size_t index) {
    return args.size() > index ? " " + args[index] : "";
}

// A relative margin of one millionth applies even at tolerance 0: around 1000 a difference of
// 0.0005 passes. It shrinks with the numbers, so 0 against 0.0000001 needs a tolerance. The
// equality test also covers equal infinities, whose difference is NaN.
bool near_number(double found, double expected, double tolerance) {
    const double difference = std::abs(found - expected);
    return found == expected || difference <= tolerance ||
           difference <= 1e-6 * std::max(std::abs(found), std::abs(expected));
}

// Numbers within `tolerance`, everything else exactly; members of objects in any order.
bool same_value(const FieldValue& found, const FieldValue& expected, double tolerance) {
    // Comes before the comparison of kinds so that an int 2 matches a float 2.0.
    if (found.is_number() && expected.is_number()) {
        return near_number(found.as_number(), expected.as_number(), tolerance);
    }
    if (found.kind() != expected.kind()) {
        return false;
    }
    switch (found.kind()) {
        case FieldValue::Kind::kNull:
            return true;
        case FieldValue::Kind::kBool:
            return found.as_bool() == expected.as_bool();
        case FieldValue::Kind::kString:
            return found.as_string() == expected.as_string();
        case FieldValue::Kind::kArray:
            if (found.size() != expected.size()) {
                return false;
            }
            for (std::size_t i = 0; i < found.size(); ++i) {
                if (!same_value(found.at(i), expected.at(i), tolerance)) {
                    return false;
                }
            }
            return true;
        case FieldValue::Kind::kObject: {
            const std::vector<std::string> keys = found.keys();
            // With equal counts, finding each key of one side in the other is enough; no second
            // pass for extra keys is needed.
            if (keys.size() != expected.size()) {
                return false;
            }
            for (const std::string& key : keys) {
                const FieldValue* other = expected.member(key);
                if (other == nullptr || !same_value(*found.member(key), *other, tolerance)) {
                    return false;
                }
            }
            return true;
        }
        // Ints and floats do not get here: two numbers were compared above, and a number against
        // anything else differs in kind.
        default:
            return false;
    }
}

// Texts that both parse are compared as values, so spacing and the order of members do not matter.
// Otherwise they must be identical and the tolerance has no effect.
bool same_text(const std::string& found, const std::string& expected, double tolerance) {
    const Result<std::shared_ptr<const FieldValue>> a = parse_field_value(found);
    const Result<std::shared_ptr<const FieldValue>> b = parse_field_value(expected);
    return a && b ? same_value(*a.value(), *b.value(), tolerance) : found == expected;
}

// The writer is tested before the call because calling an empty std::function would throw
// std::bad_function_call, which says nothing about the target.
std::string current_value(const Target& target) {
    if (!target.write) {
        throw ScriptError(target.label + ": a " + target.type_name +
                          " value cannot be written as text, so scripts cannot check it");
    }
    return target.write();
}

// args: ..., VALUE at `at`, then an optional TOL.
void expect_value(ScriptRunner& runner, const Target& target, const Args& args, std::size_t at) {
    // For a field `at` is 2, so the tolerance is args[3]; for a constant it is 1 and args[2].
    const double tolerance = args.size() > at + 1 ? tolerance_argument(args[at + 1]) : 0.0;
    // The expected word passes through the codec too, so both sides are in the form it writes. A
    // word it refuses throws here, before the current value is read.
    const std::string expected = rewritten(runner, target, args[at]);
    const std::string found = current_value(target);
    runner.expect(same_text(found, expected, tolerance),
                  "expected " + target.label + " = " + expected + tolerance_text(args, at + 1) +
                      ", found " + found);
}

// Checked in full on a scratch value first, so a refused value leaves the target as it was.
void set_value(ScriptRunner& runner, const Target& target, const std::string& word) {
    // The text is dropped; this call is here for what it throws.
    rewritten(runner, target, word);
    // Parsed anew, because rewritten() kept its value and context to itself. The new context
    // starts with no recorded failure.
    const ScriptValue given = script_value(runner, word, target.paths);
    if (const Status read = target.read(*given.value, *given.context); !read) {
        throw ScriptError(target.label + ": " + read.error());
    }
    if (const Status& resolved = given.context->status(); !resolved) {
        throw ScriptError(target.label + ": " + resolved.error());
    }
}

std::string names_of(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

// The field named "Type.field" of the first component on the object at `path` that has it:
// a component of that type, or of a type that inherits the field.
Target field_target(ScriptRunner& runner, const std::string& path, const std::string& name) {
    // Splits at the first dot: "Door.open" gives Door and open, while "Door", ".open" and "Door."
    // are refused.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        throw ScriptError("expected Type.field, found " + in_quotes(name));
    }
    const std::string type_name = name.substr(0, dot);
    const std::string field_name = name.substr(dot + 1);
    const ComponentType* type = ComponentRegistry::global().find(type_name);
    if (type == nullptr) {
        throw ScriptError("no component type is registered as " + in_quotes(type_name));
    }
    // This pointer also serves as the field's identity in the search through the components below.
    const FieldInfo* field = type->field(field_name);
    if (field == nullptr) {
        std::vector<std::string> known;
        for (const FieldInfo* f : type->all_fields()) {
            known.push_back(f->name);
        }
        throw ScriptError(type->name + " has no field " + in_quotes(field_name) +
                          (known.empty() ? " (it has none)" : " (it has " + names_of(known) + ")"));
    }
    SceneObject& object = runner.object(path);
    Component* component = nullptr;
    for (Component* c : object.get_components<Component>()) {
        // A component without a type of its own is looked up by its C++ class; if that is not
        // registered either, it is passed over.
        const ComponentType* own =
            c->type() != nullptr ? c->type() : ComponentRegistry::global().find(typeid(*c));
        // Comparing pointers accepts a derived type that inherits this very field and rejects an
        // unrelated type whose field just has the same name.
        if (own != nullptr && own->field(field_name) == field) {
            component = c;
            break;
        }
    }
    if (component == nullptr) {
        throw ScriptError(in_quotes(path) + " has no " + type->name + " component");
    }
    Target target;
    target.label = path + " " + name;
    target.type_name = field->type_name();
    target.paths = field->paths;
    target.rewrite = field->rewrite;
    // The callbacks hold a handle, not the bare pointer, and test it at each call, so a component
    // destroyed in between gives a ScriptError.
    const Handle<Component> handle(component);
    // Left empty when the codec has no writer, which is what current_value() tests for.
    if (field->write) {
        target.write = [handle, field] {
            if (handle.get() == nullptr) {
                throw ScriptError("the component is gone");
            }
            return field->write(*handle);
        };
    }
    // Captures by value, as the callback is returned inside the Target and outlives this
    // function's locals.
    target.read = [handle, field](const FieldValue& value, LoadContext& context) {
        if (handle.get() == nullptr) {
            throw ScriptError("the component is gone");
        }
        return field->read(*handle, value, context);
    };
    return target;
}

Target constant_target(const std::string& name) {
    const ConstantInfo* constant = ComponentRegistry::global().find_constant(name);
    if (constant == nullptr) {
        std::vector<std::string> known;
        for (const ConstantInfo* c : ComponentRegistry::global().constants()) {
            known.push_back(c->name);
        }
        throw ScriptError("no constant is registered as " + in_quotes(name) +
                          (known.empty() ? " (none are)" : " (known: " + names_of(known) + ")"));
    }
    // Filled by position, so the order must follow the members of Target. The constant's callbacks
    // fit as they are, since no component has to be bound to them.
    return Target{constant->name,    constant->type_name(), constant->paths,
                  constant->rewrite, constant->write,       constant->read};
}

void expect_position(ScriptRunner& runner, const Args& args) {
    const SceneObject& object = runner.object(args[0]);
    const float expected[3] = {ScriptRunner::float_argument(args[1]),
                               ScriptRunner::float_argument(args[2]),
                               ScriptRunner::float_argument(args[3])};
    const double tolerance = args.size() > 4 ? tolerance_argument(args[4]) : 0.0;
    // This is the world position, so for a child object the parents' placement counts as well.
    const Vec3 position = object.transform().position();
    const float found[3] = {position.x, position.y, position.z};
    bool held = true;
    for (std::size_t i = 0; i < 3; ++i) {
        // Each axis is tested alone, so the tolerance spans a box and not a distance: with ±0.1,
        // being off by 0.09 on all three axes passes, although the point is about 0.16 away.
        held = held && near_number(found[i], expected[i], tolerance);
    }
    runner.expect(held, "expected " + args[0] + " at " + detail::write_floats(expected, 3) +
                            tolerance_text(args, 4) + " in the world, found " +
                            detail::write_floats(found, 3));
}

}  // namespace

// The two numbers in each entry are the fewest and the most arguments the command takes. The
// handlers index up to the lower one without checking, so it has to change along with them; an
// optional tolerance raises only the upper one.
void add_field_commands(ScriptCommands& commands) {
    commands.add("expect field",
                 {"PATH Type.field VALUE [±TOL]", 3, 4, [](ScriptRunner& runner, const Args& args) {
                      expect_value(runner, field_target(runner, args[0], args[1]), args, 2);
                  }});
    commands.add("set field",
                 {"PATH Type.field VALUE", 3, 3, [](ScriptRunner& runner, const Args& args) {
                      set_value(runner, field_target(runner, args[0], args[1]), args[2]);
                  }});
    commands.add("expect constant",
                 {"NAME VALUE [±TOL]", 2, 3, [](ScriptRunner& runner, const Args& args) {
                      expect_value(runner, constant_target(args[0]), args, 1);
                  }});
    commands.add("set constant", {"NAME VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                                      set_value(runner, constant_target(args[0]), args[1]);
                                  }});
    commands.add("expect position", {"PATH X Y Z [±TOL]", 4, 5, expect_position});
}

}  // namespace platform
