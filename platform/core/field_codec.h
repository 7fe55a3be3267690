#pragma once

// Reading and writing scene-configured field values.
//
// FieldValue is a read-only view of one value in a scene file. FieldCodec<T> turns it into a T,
// or fails with a message saying what was wrong ("expected a number, found \"abc\""); the
// loader puts the file, object path and field in front. References to other objects and
// components are resolved once every object of the file exists.
//
// FieldCodec<T>::write turns a T back into JSON text as a file would give it, for scripts that
// compare fields and for their messages. References have no file ids at run time: they are
// written as the path of the object they name (a component's object), or null.
//
// Reference syntax in files: {"ref": 12} names the object or component with id 12 in the same
// file or prefab; {"ref": [20, 5]} names id 5 inside the prefab instance with id 20.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/result.h"

namespace platform {

class Component;
class Engine;
class SceneObject;
class Tracked;

class FieldValue {
public:
    enum class Kind { kNull, kBool, kInt, kFloat, kString, kArray, kObject };

    virtual ~FieldValue() = default;
    virtual Kind kind() const = 0;
    virtual bool as_bool() const = 0;
    virtual std::int64_t as_int() const = 0;
    // Ints and floats alike.
    virtual double as_number() const = 0;
    virtual std::string as_string() const = 0;
    virtual std::size_t size() const = 0;
    virtual const FieldValue& at(std::size_t index) const = 0;
    // Members of an object value; nullptr when absent.
    virtual const FieldValue* member(std::string_view key) const = 0;
    virtual std::vector<std::string> keys() const = 0;
    // The value as it stands in the file, shortened, for messages.
    virtual std::string describe() const = 0;

    bool is_number() const { return kind() == Kind::kInt || kind() == Kind::kFloat; }
};

// One JSON value given as text (a script's argument), read by the same reader as scene files.
Result<std::shared_ptr<const FieldValue>> parse_field_value(std::string_view json_text);

struct SceneRef {
    std::vector<int> path;
};

class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual Engine& engine() = 0;
    virtual const std::filesystem::path& content_dir() const = 0;
    // Calls `apply` with the referenced object or component once the whole file is built;
    // `apply` fails with what is wrong with the target. A reference to an id that does not
    // exist is reported as dangling without calling `apply`.
    virtual void resolve_later(SceneRef ref, std::function<Status(Tracked& target)> apply) = 0;
};

// Parses {"ref": ...}; fails when `value` is not a reference.
Status parse_reference(const FieldValue& value, SceneRef& out);
// Reads a reference field: null calls `clear` at once; {"ref": ...} calls `bind` with its target
// once every object of the load exists, and `bind`'s failure names what the target is not.
Status read_reference(const FieldValue& value, LoadContext& context,
                      const std::function<void()>& clear,
                      std::function<Status(Tracked& target)> bind);
// Reads a list of bindings: [{"target": REF, "operation": "name", "arg": VALUE?}, ...].
Status read_event(const FieldValue& value, Event& out, LoadContext& context);
// For messages about component references: the registered name of a C++ component type.
std::string component_type_label(const std::type_info& type);
// Casts `target` (a component, or an object whose components are searched) to a component
// of the given type; nullptr when there is none.
Component* component_from_target(Tracked& target, const std::function<Component*(Tracked&)>& cast);

namespace detail {
// `status`, with `prefix` put in front of its message when it failed.
inline Status prefixed(std::string_view prefix, Status status) {
    if (status) {
        return status;
    }
    return make_error(std::string(prefix) + status.error());
}
// A number that a float holds (finite, at most about 3.4e38 in size).
Status read_float(const FieldValue& v, float& out);
Status read_floats(const FieldValue& v, float* out, std::size_t count);
// Each of `count` values in 0..1.
Status check_unit_range(const FieldValue& v, const float* values, std::size_t count);
// The shortest text that reads back as the same float; non-finite values as null.
std::string write_number(float value);
// [a, b, ...]
std::string write_floats(const float* values, std::size_t count);
// A JSON string literal, quotes and escapes included.
std::string write_string(std::string_view text);
// null, or the path of the object (of a component's object) as a JSON string.
std::string write_reference(const Tracked* target);
}  // namespace detail

template <typename T, typename Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::string type_name() { return "bool"; }
    static Status read(const FieldValue& v, bool& out, LoadContext&) {
        if (v.kind() != FieldValue::Kind::kBool) {
            return make_error("expected true or false, found " + v.describe());
        }
        out = v.as_bool();
        return {};
    }
    static std::string write(bool value) { return value ? "true" : "false"; }
};

template <>
struct FieldCodec<int> {
    static std::string type_name() { return "int"; }
    static Status read(const FieldValue& v, int& out, LoadContext&) {
        if (v.kind() != FieldValue::Kind::kInt) {
            return make_error("expected a whole number, found " + v.describe());
        }
        const std::int64_t i = v.as_int();
        if (i < INT32_MIN || i > INT32_MAX) {
            return make_error("number out of range for an int: " + v.describe());
        }
        out = static_cast<int>(i);
        return {};
    }
    static std::string write(int value) { return std::to_string(value); }
};

template <>
struct FieldCodec<float> {
    static std::string type_name() { return "float"; }
    static Status read(const FieldValue& v, float& out, LoadContext&) {
        return detail::read_float(v, out);
    }
    static std::string write(float value) { return detail::write_number(value); }
};

template <>
struct FieldCodec<std::string> {
    static std::string type_name() { return "string"; }
    static Status read(const FieldValue& v, std::string& out, LoadContext&) {
        if (v.kind() != FieldValue::Kind::kString) {
            return make_error("expected a string, found " + v.describe());
        }
        out = v.as_string();
        return {};
    }
    static std::string write(const std::string& value) { return detail::write_string(value); }
};

// [x, y]
template <>
struct FieldCodec<Vec2> {
    static std::string type_name() { return "vec2"; }
    static Status read(const FieldValue& v, Vec2& out, LoadContext&) {
        return detail::read_floats(v, &out.x, 2);
    }
    static std::string write(const Vec2& value) { return detail::write_floats(&value.x, 2); }
};

// [x, y, z]
template <>
struct FieldCodec<Vec3> {
    static std::string type_name() { return "vec3"; }
    static Status read(const FieldValue& v, Vec3& out, LoadContext&) {
        return detail::read_floats(v, &out.x, 3);
    }
    static std::string write(const Vec3& value) { return detail::write_floats(&value.x, 3); }
};

// Euler angles in degrees, [pitch, yaw, roll].
template <>
struct FieldCodec<Quat> {
    static std::string type_name() { return "rotation"; }
    static Status read(const FieldValue& v, Quat& out, LoadContext&) {
        Vec3 e;
        Status angles = detail::read_floats(v, &e.x, 3);
        if (angles) {
            out = Quat::euler(e);
        }
        return angles;
    }
    static std::string write(const Quat& value) {
        const Vec3 e = value.euler_angles();
        return detail::write_floats(&e.x, 3);
    }
};

// [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct FieldCodec<Color> {
    static std::string type_name() { return "color"; }
    static Status read(const FieldValue& v, Color& out, LoadContext&) {
        const std::size_t count = v.kind() == FieldValue::Kind::kArray && v.size() == 3 ? 3 : 4;
        Color read{0.0f, 0.0f, 0.0f, 1.0f};
        if (Status floats = detail::read_floats(v, &read.r, count); !floats) {
            return floats;
        }
        if (Status range = detail::check_unit_range(v, &read.r, count); !range) {
            return range;
        }
        out = read;
        return {};
    }
    static std::string write(const Color& value) { return detail::write_floats(&value.r, 4); }
};

template <>
struct FieldCodec<Handle<SceneObject>> {
    static std::string type_name() { return "object"; }
    static Status read(const FieldValue& v, Handle<SceneObject>& out, LoadContext& context);
    static std::string write(const Handle<SceneObject>& value);
};

// A reference to a component of type T: {"ref": component id}, or {"ref": object id} for the
// first T on that object.
template <typename T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string type_name() { return "component<" + component_type_label(typeid(T)) + ">"; }
    static Status read(const FieldValue& v, Handle<T>& out, LoadContext& context) {
        return read_reference(
            v, context, [&out] { out = nullptr; },
            [&out](Tracked& target) -> Status {
                Component* c = component_from_target(
                    target, [](Tracked& t) -> Component* { return dynamic_cast<T*>(&t); });
                if (c == nullptr) {
                    return make_error("the reference is not a " + component_type_label(typeid(T)) +
                                      " and its object has none");
                }
                out = static_cast<T*>(c);
                return {};
            });
    }
    static std::string write(const Handle<T>& value) {
        return detail::write_reference(value.get());
    }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static std::string type_name() { return "array<" + FieldCodec<T>::type_name() + ">"; }
    static Status read(const FieldValue& v, std::vector<T>& out, LoadContext& context) {
        if (v.kind() != FieldValue::Kind::kArray) {
            return make_error("expected an array, found " + v.describe());
        }
        // Sized first: deferred references keep pointers to the elements.
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (Status element = FieldCodec<T>::read(v.at(i), out[i], context); !element) {
                return detail::prefixed("element " + std::to_string(i) + ": ", element);
            }
        }
        return {};
    }
    static std::string write(const std::vector<T>& value) requires requires(const T& t) {
        FieldCodec<T>::write(t);
    }
    {
        std::string out = "[";
        for (const T& element : value) {
            out += (out.size() > 1 ? ", " : "") + FieldCodec<T>::write(element);
        }
        return out + "]";
    }
};

template <>
struct FieldCodec<Event> {
    static std::string type_name() { return "event"; }
    static Status read(const FieldValue& v, Event& out, LoadContext& context) {
        return read_event(v, out, context);
    }
    // [{"target": PATH, "operation": NAME, "arg": VALUE?}, ...]; listeners added from code are
    // not shown.
    static std::string write(const Event& value);
};

}  // namespace platform
