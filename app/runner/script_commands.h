#pragma once

// The table of script commands: name -> what it takes and what it does.
//
// A name is one word ("click") or two ("expect log"); a line runs the two-word entry when its
// first two words name one, otherwise the one-word entry. Other areas add their own commands to
// global() from a registration next to their code, as components register themselves:
//
//     const bool registered = platform::ScriptCommands::global().add(
//         "expect speed", {"PATH KMH", 2, 2, [](platform::ScriptRunner& runner,
//                                               const std::vector<std::string>& args) { ... }});

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ScriptRunner;

struct ScriptCommand {
    // The arguments as a usage message shows them, e.g. "PATH X Y Z [YAW]".
    std::string usage;
    std::size_t min_args = 0;
    std::size_t max_args = 0;
    // Gets the words after the command's name. Throws ScriptError for a bad argument; reports
    // expectations through ScriptRunner::expect.
    std::function<void(ScriptRunner& runner, const std::vector<std::string>& args)> run;
};

class ScriptCommands {
public:
    // The built-in commands (builtin_commands.h) and everything added since. Main thread only.
    static ScriptCommands& global();
    // A table with only the built-in commands.
    static ScriptCommands builtin();

    // Returns true so it can initialise a namespace-scope constant. Adding a name twice throws
    // std::logic_error at start-up.
    bool add(std::string name, ScriptCommand command);
    const ScriptCommand* find(std::string_view name) const;
    // Names, sorted, of the two-word commands whose first word is `first`.
    std::vector<std::string> forms_of(std::string_view first) const;

private:
    std::map<std::string, ScriptCommand, std::less<>> commands_;
};

}  // namespace platform
