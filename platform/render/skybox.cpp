/*
 * Registers the Skybox component and its single field, the material, by name.
 */
#include "platform/render/skybox.h"

#include "platform/core/component_registry.h"

namespace platform {

namespace {

const auto registration = register_component<Skybox>("Skybox").field("material", &Skybox::material);

}  // namespace

}  // namespace platform
