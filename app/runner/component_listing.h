#pragma once

// What `army-transport --list-components` prints: every registered component type by name,
// each followed by its fields ("  name: type") and its operations ("  name(argument)"), both
// sorted by name and inherited ones included.

#include <ostream>

namespace platform {

class ComponentRegistry;

void list_components(const ComponentRegistry& registry, std::ostream& out);

}  // namespace platform
