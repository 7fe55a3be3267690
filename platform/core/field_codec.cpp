/*
 * Translates between parsed field values and C++ fields, and writes fields back as JSON text.
 * Plain values are checked and stored at once. References are only parsed at first: a callback is
 * left with LoadContext::resolve_later and receives the target later, so a field read by reference
 * must stay at its address until then. Events combine both, since the type of an argument is known
 * only once the target's operation has been found. The written form is not the mirror of the read
 * form: references are read as ids but written as object paths.
 */
#include "platform/core/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/detail/content_json.h"
#include "platform/core/scene_object.h"

namespace platform {

// Finds the component a reference stands for, with cast returning null for one of the wrong type.
// A reference to an object yields its first matching component. A reference to a component yields
// that component, or failing that the first match on the same object.
Component* component_from_target(Tracked& target, const std::function<Component*(Tracked&)>& cast) {
    SceneObject* object = dynamic_cast<SceneObject*>(&target);
    if (object == nullptr) {
        auto* component = dynamic_cast<Component*>(&target);
        if (component == nullptr) {
            return nullptr;
        }
        if (Component* c = cast(*component)) {
            return c;
        }
        object = &component->object();
    }
    for (std::size_t i = 0; i < object->component_count(); ++i) {
        if (Component* c = cast(object->component(i))) {
            return c;
        }
    }
    return nullptr;
}

namespace detail {

Status read_float(const FieldValue& v, float& out) {
    if (!v.is_number()) {
        return make_error("expected a number, found " + v.describe());
    }
    const double number = v.as_number();
    // Tested before the conversion, because casting a double beyond the float range is undefined.
    // The largest float is about 3.4e38, so 1e39 is refused. On failure out keeps its value.
    if (!std::isfinite(number) ||
        std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return make_error("number out of range for a float: " + v.describe());
    }
    out = static_cast<float>(number);
    return {};
}

Status read_floats(const FieldValue& v, float* out, std::size_t count) {
    if (v.kind() != FieldValue::Kind::kArray || v.size() != count) {
        return make_error("expected " + std::to_string(count) + " numbers in [ ], found " +
                          v.describe());
    }
    // Read into a temporary first, so that a bad element leaves the caller's array untouched
    // rather than half overwritten.
    std::vector<float> read(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (Status element = read_float(v.at(i), read[i]); !element) {
            return prefixed("element " + std::to_string(i) + ": ", element);
        }
    }
    std::copy(read.begin(), read.end(), out);
    return {};
}

// Checks numbers already read from v, which must have at least count elements. v is used only to
// quote the value as it was written.
Status check_unit_range(const FieldValue& v, const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Written as a negation so that NaN, which fails both comparisons, is refused too.
        if (!(values[i] >= 0.0f && values[i] <= 1.0f)) {
            return make_error("element " + std::to_string(i) + ": expected 0..1, found " +
                              v.at(i).describe());
        }
    }
    return {};
}

}  // namespace detail

// Turns {"ref": 12} into the path [12] and {"ref": [3, 12]} into [3, 12]. Lists may have any
// length from one up. On failure out.path may be left empty or partly filled, so callers should
// use it only on success.
Status parse_reference(const FieldValue& value, SceneRef& out) {
    const auto bad = [&] {
        return make_error(
            "expected a reference {\"ref\": ID} or {\"ref\": [INSTANCE, ID]}, found " +
            value.describe());
    };
    // Requiring exactly one member means that an extra key next to "ref" is an error instead of
    // being ignored.
    if (value.kind() != FieldValue::Kind::kObject || value.size() != 1) {
        return bad();
    }
    const FieldValue* ref = value.member("ref");
    if (ref == nullptr) {
        return bad();
    }
    const auto read_id = [&](const FieldValue& v) {
        // Ids start at 1, so zero and negative numbers are refused. The upper bound is tested
        // while the value is still wide, before it is narrowed to int.
        if (v.kind() != FieldValue::Kind::kInt || v.as_int() < 1 ||
            v.as_int() > std::numeric_limits<int>::max()) {
            return false;
        }
        out.path.push_back(static_cast<int>(v.as_int()));
        return true;
    };
    out.path.clear();
    if (ref->kind() == FieldValue::Kind::kArray) {
        // An empty list names nothing, and the loop below would accept it.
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
    if (!read_id(*ref)) {
        return bad();
    }
    return {};
}

namespace {

// The "arg" of a binding as written, kept until its operation is known.
struct WrittenArgument {
    // Tells a missing "arg" from an explicit null, which is present and has the kind kNull.
    bool present = false;
    FieldValue::Kind kind = FieldValue::Kind::kNull;
    std::int64_t int_value = 0;
    double number = 0.0;
    std::string text;
    bool flag = false;
    // The value as error messages show it, kept because the callback that reports a mismatch does
    // not hold the original value.
    std::string described;
};

// Completes the sentence "NAME takes ..." in the error from convert_argument.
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

// Sets the argument of `binding` from what was written.
Status convert_argument(const OperationInfo& operation, const WrittenArgument& arg,
                        Event::Binding& binding) {
    // With no argument of its own, the binding passes on the value the event is invoked with.
    if (!arg.present) {
        binding.has_argument = false;
        return {};
    }
    const Error wrong = make_error(operation.name + " takes " + takes_phrase(operation.argument) +
                                   ", found " + arg.described);
    using Kind = FieldValue::Kind;
    switch (operation.argument) {
        case ArgumentKind::kNone:
            // An operation without a parameter refuses any written argument, even null.
            return wrong;
        case ArgumentKind::kInt:
            // Only whole numbers that fit are accepted; 2.5 is an error, not rounded. Both limits
            // are tested in 64 bits before narrowing.
            if (arg.kind != Kind::kInt || arg.int_value < std::numeric_limits<int>::min() ||
                arg.int_value > std::numeric_limits<int>::max()) {
                return wrong;
            }
            binding.argument = static_cast<int>(arg.int_value);
            break;
        case ArgumentKind::kFloat:
            // A whole number is fine here, so an argument written as 3 becomes 3.0f.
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
    // Reached only when the kind matched, so a refused argument never marks the binding as having
    // one.
    binding.has_argument = true;
    return {};
}

// Lists the choices for an unknown operation error, in the form "Door has open, close" for a type
// Door with those two operations.
std::string operation_list(const ComponentType& type) {
    std::string out;
    for (const OperationInfo* o : type.all_operations()) {
        out += (out.empty() ? "" : ", ") + o->name;
    }
    return out.empty() ? type.name + " has no operations" : type.name + " has " + out;
}

}  // namespace

// Checks the shape of each binding now and leaves the operation lookup to callbacks. They hold a
// reference to out, which must neither move nor die before the references are resolved. Bindings
// are appended to what out already contains, and an error in a later binding does not withdraw
// callbacks registered for earlier ones.
Status read_event(const FieldValue& value, Event& out, LoadContext& context) {
    if (value.kind() != FieldValue::Kind::kArray) {
        return make_error(
            "expected a list of bindings [{\"target\": {\"ref\": ID}, \"operation\": NAME}], "
            "found " +
            value.describe());
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Prefix for this binding's errors, counted from 0. The callback copies it, so errors
        // found during resolution still say which binding they concern.
        const std::string slot = "binding " + std::to_string(i) + ": ";
        const FieldValue& b = value.at(i);
        if (b.kind() != FieldValue::Kind::kObject) {
            return make_error(slot +
                              "expected {\"target\": {\"ref\": ID}, \"operation\": NAME}, found " +
                              b.describe());
        }
        for (const std::string& key : b.keys()) {
            // Refusing unknown keys turns a misspelt "arg" into an error; ignored, it would
            // silently become a binding without an argument.
            if (key != "target" && key != "operation" && key != "arg") {
                return make_error(slot + "unknown key " + detail::quoted_text(key) +
                                  " (allowed: target, operation, arg)");
            }
        }
        const FieldValue* target = b.member("target");
        if (target == nullptr) {
            return make_error(slot + "missing \"target\"");
        }
        SceneRef target_ref;
        if (Status parsed = parse_reference(*target, target_ref); !parsed) {
            return detail::prefixed(slot + "target: ", parsed);
        }
        const FieldValue* operation = b.member("operation");
        if (operation == nullptr) {
            return make_error(slot + "missing \"operation\"");
        }
        if (operation->kind() != FieldValue::Kind::kString) {
            return make_error(slot + "operation: expected a name, found " + operation->describe());
        }
        std::string operation_name = operation->as_string();

        // Shared by the two callbacks below: the one for the argument fills it in, and the one for
        // the target completes it and copies it into the event.
        auto binding = std::make_shared<Event::Binding>();
        WrittenArgument arg;
        if (const FieldValue* a = b.member("arg")) {
            arg.present = true;
            arg.kind = a->kind();
            // Every reading is taken whatever the kind is. convert_argument checks the kind before
            // it uses one of them.
            arg.int_value = a->as_int();
            arg.number = a->as_number();
            arg.text = a->as_string();
            arg.flag = a->as_bool();
            arg.described = a->describe();
            // An argument written as an object can only be a reference. Its form is checked here,
            // while a mismatch with the operation shows up later in convert_argument.
            if (arg.kind == FieldValue::Kind::kObject) {
                SceneRef arg_ref;
                if (Status parsed = parse_reference(*a, arg_ref); !parsed) {
                    return detail::prefixed(slot + "arg: ", parsed);
                }
                // Registered before the target so that the argument is set when the binding
                // is added.
                context.resolve_later(std::move(arg_ref), [binding](Tracked& t) -> Status {
                    auto* object = dynamic_cast<SceneObject*>(&t);
                    if (object == nullptr) {
                        // A reference to a component is accepted and stands for the object that
                        // carries it.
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
             operation_name = std::move(operation_name)](Tracked& t) -> Status {
                Component* component = dynamic_cast<Component*>(&t);
                const OperationInfo* op = nullptr;
                if (component != nullptr) {
                    const ComponentType* type = component->type();
                    // For a target that is a component, only its own type is searched, not the
                    // other components of its object.
                    op = type != nullptr ? type->operation(operation_name) : nullptr;
                    if (op == nullptr) {
                        return make_error(slot + "unknown operation \"" + operation_name + "\" (" +
                                          (type != nullptr
                                               ? operation_list(*type)
                                               : component->type_name() + " is not registered") +
                                          ")");
                    }
                } else if (auto* object = dynamic_cast<SceneObject*>(&t)) {
                    // For a target that is an object, the first component in order whose type has
                    // the operation wins. Components without a registered type are passed over.
                    for (std::size_t c = 0; c < object->component_count() && op == nullptr; ++c) {
                        Component& candidate = object->component(c);
                        if (candidate.type() != nullptr) {
                            op = candidate.type()->operation(operation_name);
                            if (op != nullptr) {
                                // The binding is narrowed to the component found, so invoking the
                                // event needs no further search.
                                component = &candidate;
                            }
                        }
                    }
                    if (op == nullptr) {
                        return make_error(slot + "unknown operation \"" + operation_name +
                                          "\": no component of " + object->name() + " has it");
                    }
                } else {
                    return make_error(slot + "the target is neither an object nor a component");
                }
                // Possible only now that the operation, and with it the expected argument kind, is
                // known. A failure here leaves the event without this binding.
                if (Status converted = convert_argument(*op, arg, *binding); !converted) {
                    return detail::prefixed(slot, converted);
                }
                binding->target = component;
                binding->operation = op;
                out.add_binding(*binding);
                return {};
            });
    }
    return {};
}

// Null is a valid value and clears the field immediately. For a reference the field keeps its old
// value until bind runs, and a malformed one is reported without registering anything.
Status read_reference(const FieldValue& value, LoadContext& context,
                      const std::function<void()>& clear,
                      std::function<Status(Tracked& target)> bind) {
    if (value.kind() == FieldValue::Kind::kNull) {
        clear();
        return {};
    }
    SceneRef ref;
    if (Status parsed = parse_reference(value, ref); !parsed) {
        return parsed;
    }
    context.resolve_later(std::move(ref), std::move(bind));
    return {};
}

// Both lambdas capture out by reference, and the second runs during resolution, so the handle must
// still be in place then.
Status FieldCodec<Handle<SceneObject>>::read(const FieldValue& v, Handle<SceneObject>& out,
                                             LoadContext& context) {
    return read_reference(
        v, context, [&out] { out = nullptr; },
        [&out](Tracked& target) -> Status {
            auto* object = dynamic_cast<SceneObject*>(&target);
            // Stricter than an event argument: a component is not replaced by its object here, and
            // the error names the component's type to show what was referenced.
            if (object == nullptr) {
                const auto* component = dynamic_cast<const Component*>(&target);
                return make_error(
                    "the reference names a component (" +
                    (component != nullptr ? component->type_name() : std::string("?")) +
                    "), not an object");
            }
            out = object;
            return {};
        });
}

namespace detail {

std::string write_number(float value) {
    // JSON has no notation for infinities or NaN, so they are written as null.
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[32];
    // Without a format, to_chars gives the shortest text that reads back as the same float,
    // regardless of locale: 0.1f becomes 0.1. The text is not terminated by a zero, hence the
    // construction from a pointer range.
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, result.ptr);
}

std::string write_floats(const float* values, std::size_t count) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        out += (i > 0 ? ", " : "") + write_number(values[i]);
    }
    return out + "]";
}

std::string write_string(std::string_view text) {
    return json_string(text);
}

// A component is written as the path of its object, so the text does not tell the two apart. A
// null target fails both casts and gives null.
std::string write_reference(const Tracked* target) {
    if (const auto* object = dynamic_cast<const SceneObject*>(target)) {
        return write_string(object->path());
    }
    if (const auto* component = dynamic_cast<const Component*>(target)) {
        return write_string(component->object().path());
    }
    return "null";
}

std::string write_argument(const Argument& argument) {
    switch (argument_kind(argument)) {
        case ArgumentKind::kInt:
            return FieldCodec<int>::write(std::get<int>(argument));
        case ArgumentKind::kFloat:
            return write_number(std::get<float>(argument));
        case ArgumentKind::kString:
            return write_string(std::get<std::string>(argument));
        case ArgumentKind::kBool:
            return FieldCodec<bool>::write(std::get<bool>(argument));
        case ArgumentKind::kObject:
            // The handle is read at the time of writing, so an object destroyed since then appears
            // as null.
            return write_reference(std::get<Handle<SceneObject>>(argument).get());
        case ArgumentKind::kNone:
            break;
    }
    return "null";
}

}  // namespace detail

std::string FieldCodec<Handle<SceneObject>>::write(const Handle<SceneObject>& value) {
    return detail::write_reference(value.get());
}

// Writes the bindings only; code listeners have no name to write and are left out. A binding whose
// target is gone keeps its entry, with a null target.
std::string FieldCodec<Event>::write(const Event& value) {
    std::string out = "[";
    for (const Event::Binding& binding : value.bindings()) {
        // The text starts as a single bracket, so a length above 1 means an entry has been written
        // and a comma is due.
        out += out.size() > 1 ? ", " : "";
        out += "{\"target\": " + detail::write_reference(binding.target.get()) +
               ", \"operation\": " +
               detail::write_string(binding.operation != nullptr ? binding.operation->name : "");
        // The key is left out when the binding has no argument of its own, which keeps that case
        // distinct from an argument that is written as null.
        if (binding.has_argument) {
            out += ", \"arg\": " + detail::write_argument(binding.argument);
        }
        out += "}";
    }
    return out + "]";
}

Result<std::shared_ptr<const FieldValue>> parse_field_value(std::string_view json_text) {
    Result<detail::JsonDocument> parsed = detail::parse_json(json_text, "value");
    if (!parsed.ok()) {
        return make_error(parsed.error());
    }
    // The node is valid as long as its document: the result owns both.
    auto doc = std::make_shared<detail::JsonDocument>(std::move(parsed).value());
    // The aliasing constructor points at the root node but shares ownership of the document, so
    // the document lives as long as any copy of the returned pointer.
    return std::shared_ptr<const FieldValue>(doc, &doc->root());
}

}  // namespace platform
