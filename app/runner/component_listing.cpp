/*
 * Prints the registered component types as indented text, one block per type in the order the
 * registry hands them out. Field lines and operation lines are sorted apart and then joined, so
 * within a block the operations follow the fields.
 */
#include "app/runner/component_listing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"

namespace platform {

void list_components(const ComponentRegistry& registry, std::ostream& out) {
    const std::vector<const ComponentType*> types = registry.all();
    if (types.empty()) {
        out << "no component types are registered\n";
        return;
    }
    for (const ComponentType* type : types) {
        out << type->name << '\n';
        std::vector<std::string> lines;
        for (const FieldInfo* field : type->all_fields()) {
            lines.push_back(field->name + ": " + field->type_name());
        }
        std::sort(lines.begin(), lines.end());
        // Kept apart from the fields until both are sorted; one sort over the joined list would
        // mix the two.
        std::vector<std::string> operations;
        for (const OperationInfo* operation : type->all_operations()) {
            // An operation that takes no argument still gets its parentheses, printed empty.
            operations.push_back(operation->name + "(" +
                                 (operation->argument == ArgumentKind::kNone
                                      ? std::string()
                                      : std::string(argument_kind_name(operation->argument))) +
                                 ")");
        }
        std::sort(operations.begin(), operations.end());
        lines.insert(lines.end(), operations.begin(), operations.end());
        for (const std::string& line : lines) {
            out << "  " << line << '\n';
        }
    }
}

}  // namespace platform
