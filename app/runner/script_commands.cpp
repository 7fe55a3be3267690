/*
 * Keeps commands in a sorted map from full name to command. add refuses a bad entry before it
 * touches the map, and find and forms_of only read it.
 */
#include "app/runner/script_commands.h"

#include <algorithm>
#include <stdexcept>

#include "app/runner/builtin_commands.h"

namespace platform {

ScriptCommands& ScriptCommands::global() {
    // Built on first use, so registrations that run during static initialisation in other source
    // files find the built-in commands present, whatever the order.
    static ScriptCommands commands = builtin();
    return commands;
}

ScriptCommands ScriptCommands::builtin() {
    ScriptCommands commands;
    add_builtin_commands(commands);
    return commands;
}

bool ScriptCommands::add(std::string name, ScriptCommand command) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' ||
        std::count(name.begin(), name.end(), ' ') > 1) {
        throw std::logic_error("script command name \"" + name + "\" is not one or two words");
    }
    if (!command.run) {
        throw std::logic_error("script command \"" + name + "\" has nothing to run");
    }
    if (command.min_args > command.max_args) {
        throw std::logic_error("script command \"" + name + "\" has min_args above max_args");
    }
    // Tested explicitly because emplace would silently keep the first entry.
    if (commands_.count(name) > 0) {
        throw std::logic_error("script command \"" + name + "\" is registered twice");
    }
    commands_.emplace(std::move(name), std::move(command));
    return true;
}

const ScriptCommand* ScriptCommands::find(std::string_view name) const {
    // The map's transparent comparison looks up a string_view without building a string. The
    // pointer returned stays valid when more commands are added.
    const auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptCommands::forms_of(std::string_view first) const {
    std::vector<std::string> out;
    // The space keeps out longer first words. With "expect log" and "expect position" in the
    // table, `expect` gives log and position; sorting puts them side by side, so the loop can stop
    // at the first mismatch.
    const std::string prefix = std::string(first) + " ";
    for (auto it = commands_.lower_bound(prefix); it != commands_.end(); ++it) {
        if (!it->first.starts_with(prefix)) {
            break;
        }
        out.push_back(it->first.substr(prefix.size()));
    }
    return out;
}

}  // namespace platform
