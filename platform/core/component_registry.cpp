/*
 * Keeps the component types and constants by name, resolves fields and operations through base
 * types, and runs events on bound operations. Types are stored when they register, but their bases
 * stay as C++ type ids until a lookup walks them, so a base may register after the types that
 * inherit from it. Lookups return pointers into the registry. An event resolves each binding's
 * target, checks the argument's kind against the operation, and then calls it.
 */
#include "platform/core/component_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {

namespace {

// Walks `type` and then its bases, depth first, each type once: a registration whose bases
// loop back on themselves must not hang a lookup.
template <typename Visit>
void walk_type_and_bases(const ComponentType& type, Visit&& visit) {
    std::vector<const ComponentType*> seen;
    std::vector<const ComponentType*> stack{&type};
    while (!stack.empty()) {
        const ComponentType* t = stack.back();
        stack.pop_back();
        // Checked on popping, since a base reachable by two paths can be on the stack twice.
        if (std::find(seen.begin(), seen.end(), t) != seen.end()) {
            continue;
        }
        seen.push_back(t);
        // False ends the whole walk, not just this branch.
        if (!visit(*t)) {
            return;
        }
        // Pushed in reverse so that the first base is popped first: with bases A and B, where A
        // has base C, the order is the type, A, C, B.
        for (auto it = t->bases.rbegin(); it != t->bases.rend(); ++it) {
            // An unregistered base is skipped, and with it whatever lies behind it.
            if (const ComponentType* base = ComponentRegistry::global().find(*it)) {
                stack.push_back(base);
            }
        }
    }
}

}  // namespace

const FieldInfo* ComponentType::field(std::string_view field_name) const {
    // Own fields are tried without the walk, which has to allocate; the order of precedence is the
    // same, as the walk also starts with this type.
    for (const FieldInfo& f : fields) {
        if (f.name == field_name) {
            return &f;
        }
    }
    if (bases.empty()) {
        return nullptr;
    }
    const FieldInfo* found = nullptr;
    walk_type_and_bases(*this, [&](const ComponentType& t) {
        for (const FieldInfo& f : t.fields) {
            if (f.name == field_name) {
                found = &f;
                return false;
            }
        }
        return true;
    });
    return found;
}

const OperationInfo* ComponentType::operation(std::string_view operation_name) const {
    const OperationInfo* found = nullptr;
    // The first match in walk order wins, so an operation of the type itself hides one of the same
    // name in a base.
    walk_type_and_bases(*this, [&](const ComponentType& t) {
        for (const OperationInfo& o : t.operations) {
            if (o.name == operation_name) {
                found = &o;
                return false;
            }
        }
        return true;
    });
    return found;
}

std::vector<const FieldInfo*> ComponentType::all_fields() const {
    std::vector<const FieldInfo*> out;
    // Names are not merged: a field registered in both the type and a base appears twice, the own
    // one first, while field() returns only that one.
    walk_type_and_bases(*this, [&](const ComponentType& t) {
        for (const FieldInfo& f : t.fields) {
            out.push_back(&f);
        }
        return true;
    });
    return out;
}

std::vector<const OperationInfo*> ComponentType::all_operations() const {
    std::vector<const OperationInfo*> out;
    walk_type_and_bases(*this, [&](const ComponentType& t) {
        for (const OperationInfo& o : t.operations) {
            out.push_back(&o);
        }
        return true;
    });
    return out;
}

ComponentRegistry& ComponentRegistry::global() {
    // Built on first use, so registrations that run during static initialisation find it ready
    // whatever the order of their files.
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::add(ComponentType type) {
    if (type.name.empty()) {
        throw std::logic_error("a component type needs a name");
    }
    if (by_name_.find(type.name) != by_name_.end()) {
        throw std::logic_error("component type \"" + type.name + "\" is registered twice");
    }
    // Held on the heap so that its address stays fixed: by_type_ and the registration that goes on
    // adding fields keep pointers to it.
    auto owned = std::make_unique<ComponentType>(std::move(type));
    ComponentType& ref = *owned;
    by_name_.emplace(ref.name, std::move(owned));
    // void, the default, means that no C++ type was given; such a type is found by name only. If
    // one C++ type is registered under two names, emplace keeps the first for lookups by type.
    if (ref.cpp_type != std::type_index(typeid(void))) {
        by_type_.emplace(ref.cpp_type, &ref);
    }
    return ref;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    const auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(std::type_index cpp_type) const {
    const auto it = by_type_.find(cpp_type);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
    std::vector<const ComponentType*> out;
    out.reserve(by_name_.size());
    for (const auto& [name, type] : by_name_) {
        out.push_back(type.get());
    }
    return out;
}

const ConstantInfo& ComponentRegistry::add_constant(ConstantInfo constant) {
    if (constant.name.empty()) {
        throw std::logic_error("a constant needs a name");
    }
    // Inserts an empty entry under a copy of the name, so the constant is still whole for the
    // error text or for the move below. A duplicate leaves the existing entry as it was.
    const auto [it, added] = constants_.try_emplace(constant.name);
    if (!added) {
        throw std::logic_error("constant \"" + constant.name + "\" is registered twice");
    }
    it->second = std::move(constant);
    return it->second;
}

const ConstantInfo* ComponentRegistry::find_constant(std::string_view name) const {
    const auto it = constants_.find(name);
    return it == constants_.end() ? nullptr : &it->second;
}

std::vector<const ConstantInfo*> ComponentRegistry::constants() const {
    std::vector<const ConstantInfo*> out;
    for (const auto& [name, constant] : constants_) {
        out.push_back(&constant);
    }
    return out;
}

Component* add_component_by_name(SceneObject& object, std::string_view type_name) {
    const ComponentType* type = ComponentRegistry::global().find(type_name);
    // A type may be registered without a factory, and then counts as one that cannot be created.
    if (type == nullptr || !type->create) {
        return nullptr;
    }
    return &detail::EngineAccess::attach(object, type->create(), {}, type->hooks, type);
}

const char* argument_kind_name(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::kNone:
            return "none";
        case ArgumentKind::kInt:
            return "int";
        case ArgumentKind::kFloat:
            return "float";
        case ArgumentKind::kString:
            return "string";
        case ArgumentKind::kBool:
            return "bool";
        case ArgumentKind::kObject:
            return "object";
    }
    return "?";
}

ArgumentKind argument_kind(const Argument& argument) {
    // The index follows the order of alternatives in Argument. Index 0, the empty state, falls to
    // the default.
    switch (argument.index()) {
        case 1:
            return ArgumentKind::kInt;
        case 2:
            return ArgumentKind::kFloat;
        case 3:
            return ArgumentKind::kString;
        case 4:
            return ArgumentKind::kBool;
        case 5:
            return ArgumentKind::kObject;
        default:
            return ArgumentKind::kNone;
    }
}

void Event::invoke(const Argument& value) const {
    // Copies: a called operation may rebind or clear this event.
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& binding : bindings) {
        // Resolved just before each call, because an operation called earlier in this loop may
        // have destroyed the target.
        Component* target = binding.target.get();
        if (target == nullptr || binding.operation == nullptr) {
            continue;
        }
        const OperationInfo& operation = *binding.operation;
        // An argument fixed in the binding takes precedence over the value the event was invoked
        // with.
        const Argument& argument = binding.has_argument ? binding.argument : value;
        const std::string hook = "event " + operation.name;
        // Kinds must match exactly, as the call takes the value out with std::get: an int 3 for a
        // float operation is reported, not converted. An operation without a parameter accepts any
        // value and ignores it.
        if (operation.argument != ArgumentKind::kNone &&
            argument_kind(argument) != operation.argument) {
            detail::EngineAccess::report_exception(
                target->engine(), target, hook,
                std::string("the operation takes ") + argument_kind_name(operation.argument) +
                    " and the event passed " + argument_kind_name(argument_kind(argument)));
            continue;
        }
        // A throwing operation is reported against its target, and the remaining bindings and
        // listeners still run.
        try {
            operation.call(*target, argument);
        } catch (const std::exception& e) {
            detail::EngineAccess::report_exception(target->engine(), target, hook, e.what());
        } catch (...) {
            detail::EngineAccess::report_exception(target->engine(), target, hook,
                                                   "an exception of unknown type");
        }
    }
    // Copied only after the operations have run, so listeners they added or removed count in this
    // call; changes made by a listener count from the next one.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) {
        listener(value);
    }
}

std::string component_type_label(const std::type_info& type) {
    if (const ComponentType* registered = ComponentRegistry::global().find(std::type_index(type))) {
        return registered->name;
    }
    int status = 0;
    // The demangler allocates its result with malloc, hence free() rather than delete. On failure
    // the raw type name is used, and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled != nullptr) ? demangled : type.name();
    std::free(demangled);
    return out;
}

}  // namespace platform
