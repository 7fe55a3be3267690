#pragma once

#if !defined(ARMY_INSIDE_PLATFORM)
#error "platform/core/detail/ is private to platform/, app/ and tests/platform/"
#endif

// The runtime's own operations on the engine and its objects, for the platform's systems,
// loaders and runner. Game code never includes this header.

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class Component;
class Engine;
class Scene;
class SceneObject;
struct ComponentDefinition;
struct ComponentType;

namespace detail {

struct EngineAccess {
    // Logs an exception thrown from `hook` of `component` (nullptr for a hook of no component)
    // as "exception in TYPE.HOOK on PATH: WHAT", as the frame loop does.
    static void report_exception(Engine& engine, const Component* component, std::string_view hook,
                                 std::string_view what);
    // Destroys every object of `scene` at once, last root first.
    static void destroy_scene_objects(Engine& engine, Scene& scene);
    // Attaches an already built component with the hooks that apply and its registered type
    // (nullptr for none).
    static Component& attach(SceneObject& object, std::unique_ptr<Component> component,
                             const ComponentDefinition& definition, std::uint32_t hooks,
                             const ComponentType* type);
};

}  // namespace detail
}  // namespace platform
