#pragma once

// Component types, their scene-configured fields and their bindable operations.
//
// Each component registers itself once, next to its own code:
//
//     namespace {
//     const auto registration =
//         platform::register_component<Door>("Door")
//             .field("speed", &Door::speed)
//             .field("lamp", &Door::lamp)            // Handle<SceneObject>, must be set
//             .optional_field("bell", &Door::bell)   // may be left empty
//             .operation("open", &Door::open)        // void open()
//             .operation("open_to", &Door::open_to); // void open_to(float)
//     }
//
// The scene loader creates components by type name and sets their fields from the file; UI
// events and scripts call operations by name. Field value types are read by FieldCodec<T>
// (field_codec.h); another area adds a type by specialising FieldCodec.
//
// Process-wide values that belong to no scene register the same way, so that scripts can set
// and check them through the same codecs:
//
//     const auto constant = platform::register_constant("GameConstants.vehicleNo",
//                                                       &GameConstants::vehicleNo);

#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/argument.h"
#include "platform/core/component.h"
#include "platform/core/field_codec.h"
#include "platform/core/handle.h"
#include "platform/core/result.h"

namespace platform {

// Which strings in a value a script gives as object paths, where a file gives {"ref": id}:
// none, every string (a reference or a list of them), or those under "target" (an event).
enum class PathStrings { kNone, kAll, kTargets };

struct FieldInfo {
    std::string name;
    // Asked for when shown, not at registration: a referenced component type may register
    // later than the field that names it.
    std::string (*type_name)() = nullptr;
    // Sets the field of `component` from `value`.
    std::function<Status(Component& component, const FieldValue& value, LoadContext& context)> read;
    // The field's value in `component` as JSON text (FieldCodec<T>::write); empty when the
    // value type has no writer.
    std::function<std::string(const Component& component)> write;
    // Reads `value` into a scratch value of the field's type, leaving every component as it is,
    // and writes that back: a given value in the form `write` gives the current one.
    std::function<Result<std::string>(const FieldValue& value, LoadContext& context)> rewrite;
    PathStrings paths = PathStrings::kNone;
    // For a reference field (a handle, or a list of handles): how many of its references are
    // empty in `component`. Null for every other field.
    std::function<std::size_t(const Component& component)> empty_references;
    // The component copes with this reference left empty (it looks before it uses it, or never
    // reads it), so content may leave it unset; every other reference field is meant to be set.
    bool optional = false;
};

// A process-wide value, as a field of no component.
struct ConstantInfo {
    std::string name;
    std::string (*type_name)() = nullptr;
    std::function<Status(const FieldValue& value, LoadContext& context)> read;
    std::function<std::string()> write;
    std::function<Result<std::string>(const FieldValue& value, LoadContext& context)> rewrite;
    PathStrings paths = PathStrings::kNone;
};

struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::kNone;
    std::function<void(Component& component, const Argument& argument)> call;
};

struct ComponentType {
    std::string name;
    std::type_index cpp_type = typeid(void);
    std::uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Types whose fields and operations this one inherits, looked up by C++ type when asked for
    // (registration order across files is not known).
    std::vector<std::type_index> bases;

    const FieldInfo* field(std::string_view field_name) const;
    const OperationInfo* operation(std::string_view operation_name) const;
    // Own fields first, then those of the bases.
    std::vector<const FieldInfo*> all_fields() const;
    std::vector<const OperationInfo*> all_operations() const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& global();

    // Registering the same name twice throws std::logic_error at start-up.
    ComponentType& add(ComponentType type);
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index cpp_type) const;
    // Every type, ordered by name.
    std::vector<const ComponentType*> all() const;

    // Registering the same name twice throws std::logic_error at start-up.
    const ConstantInfo& add_constant(ConstantInfo constant);
    const ConstantInfo* find_constant(std::string_view name) const;
    // Every constant, ordered by name.
    std::vector<const ConstantInfo*> constants() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> by_name_;
    std::map<std::string, ConstantInfo, std::less<>> constants_;
    std::map<std::type_index, ComponentType*> by_type_;
};

namespace detail {

template <typename C, typename A>
void call_with(C& component, void (C::*method)(A), const Argument& argument) {
    using Plain = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<Plain, SceneObject*>) {
        (component.*method)(std::get<Handle<SceneObject>>(argument).get());
    } else {
        (component.*method)(std::get<Plain>(argument));
    }
}

template <typename V>
struct PathStringsOf : std::integral_constant<PathStrings, PathStrings::kNone> {};
template <typename T>
struct PathStringsOf<Handle<T>> : std::integral_constant<PathStrings, PathStrings::kAll> {};
template <>
struct PathStringsOf<Event> : std::integral_constant<PathStrings, PathStrings::kTargets> {};
template <typename T>
struct PathStringsOf<std::vector<T>> : PathStringsOf<T> {};

template <typename V>
struct References {
    static constexpr bool kAny = false;
};
template <typename T>
struct References<Handle<T>> {
    static constexpr bool kAny = true;
    static std::size_t empty(const Handle<T>& handle) { return handle ? 0 : 1; }
};
template <typename T>
struct References<std::vector<Handle<T>>> {
    static constexpr bool kAny = true;
    static std::size_t empty(const std::vector<Handle<T>>& handles) {
        std::size_t count = 0;
        for (const Handle<T>& handle : handles) {
            count += handle ? 0 : 1;
        }
        return count;
    }
};

template <typename V>
concept writable_field = requires(const V& v) {
    { FieldCodec<V>::write(v) } -> std::convertible_to<std::string>;
};

template <typename V>
Result<std::string> rewrite_as(const FieldValue& value, LoadContext& context) {
    V scratch{};
    if (Status read = FieldCodec<V>::read(value, scratch, context); !read) {
        return make_error(read.error());
    }
    if constexpr (writable_field<V>) {
        return FieldCodec<V>::write(scratch);
    } else {
        return make_error("a " + FieldCodec<V>::type_name() +
                          " value cannot be written back as text");
    }
}

}  // namespace detail

template <typename V>
const ConstantInfo& register_constant(std::string name, V* value) {
    ConstantInfo constant{std::move(name),
                          &FieldCodec<V>::type_name,
                          [value](const FieldValue& v, LoadContext& context) {
                              return FieldCodec<V>::read(v, *value, context);
                          },
                          {},
                          &detail::rewrite_as<V>,
                          detail::PathStringsOf<V>::value};
    if constexpr (detail::writable_field<V>) {
        constant.write = [value] { return FieldCodec<V>::write(*value); };
    }
    return ComponentRegistry::global().add_constant(std::move(constant));
}

template <typename T>
class ComponentRegistration {
public:
    explicit ComponentRegistration(std::string name) {
        ComponentType type;
        type.name = std::move(name);
        type.cpp_type = typeid(T);
        type.hooks = hooks_of<T>();
        type.create = [] { return std::make_unique<T>(); };
        type_ = &ComponentRegistry::global().add(std::move(type));
    }

    template <typename V>
    ComponentRegistration& field(std::string name, V T::*member) {
        FieldInfo& info = type_->fields.emplace_back();
        info.name = std::move(name);
        info.type_name = &FieldCodec<V>::type_name;
        info.read = [member](Component& c, const FieldValue& value, LoadContext& context) {
            return FieldCodec<V>::read(value, static_cast<T&>(c).*member, context);
        };
        if constexpr (detail::writable_field<V>) {
            info.write = [member](const Component& c) {
                return FieldCodec<V>::write(static_cast<const T&>(c).*member);
            };
        }
        info.rewrite = &detail::rewrite_as<V>;
        info.paths = detail::PathStringsOf<V>::value;
        if constexpr (detail::References<V>::kAny) {
            info.empty_references = [member](const Component& c) {
                return detail::References<V>::empty(static_cast<const T&>(c).*member);
            };
        }
        return *this;
    }

    // A reference field (a handle or a list of handles) that the component copes without:
    // content may leave it, or some of its entries, empty.
    template <typename V>
    requires detail::References<V>::kAny ComponentRegistration& optional_field(std::string name,
                                                                               V T::*member) {
        field(std::move(name), member);
        type_->fields.back().optional = true;
        return *this;
    }

    // An int field that only `min`..`max` may be written in; for counts that size arrays.
    ComponentRegistration& field(std::string name, int T::*member, int min, int max) {
        field(std::move(name), member);
        FieldInfo& info = type_->fields.back();
        info.read = [member, min, max](Component& c, const FieldValue& value,
                                       LoadContext& context) {
            int read = 0;
            if (Status whole = FieldCodec<int>::read(value, read, context); !whole) {
                return whole;
            }
            if (read < min || read > max) {
                return Status(make_error("expected " + std::to_string(min) + " to " +
                                         std::to_string(max) + ", found " + value.describe()));
            }
            static_cast<T&>(c).*member = read;
            return Status();
        };
        return *this;
    }

    ComponentRegistration& operation(std::string name, void (T::*method)()) {
        type_->operations.push_back(OperationInfo{
            std::move(name), ArgumentKind::kNone,
            [method](Component& c, const Argument&) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    template <typename A>
    ComponentRegistration& operation(std::string name, void (T::*method)(A)) {
        type_->operations.push_back(
            OperationInfo{std::move(name), argument_kind_of<std::remove_cvref_t<A>>(),
                          [method](Component& c, const Argument& argument) {
                              detail::call_with(static_cast<T&>(c), method, argument);
                          }});
        return *this;
    }

    // Fields and operations registered for a base class of T are T's too.
    template <typename B>
    requires std::is_base_of_v<B, T> ComponentRegistration& inherits() {
        type_->bases.emplace_back(typeid(B));
        return *this;
    }

private:
    ComponentType* type_;
};

template <typename T>
ComponentRegistration<T> register_component(std::string name) {
    return ComponentRegistration<T>(std::move(name));
}

// Builds a component of a registered type and attaches it to `object` (with the hooks that
// apply), as the scene loader does. Returns nullptr for an unknown name.
Component* add_component_by_name(SceneObject& object, std::string_view type_name);

}  // namespace platform
