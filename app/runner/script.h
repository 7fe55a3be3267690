#pragma once

// Scenario scripts for the headless runner: one command a line.
//
//   scene Proving_Ground          # a comment runs to the end of the line
//   click "Main Menu/Play Button"
//   expect log "he said \"go\""
//
// Words are separated by spaces or tabs. A word in double quotes may hold spaces, `#`, and the
// escapes \" and \\. `#` outside quotes starts a comment, except where it begins a word and is
// followed by a digit: `#12` is an object id path. Blank and comment-only lines are skipped.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace platform {

struct ScriptLine {
    // 1-based line number in the script text.
    int line = 0;
    // The command word first, then its arguments, quotes and escapes removed.
    std::vector<std::string> words;
};

struct Script {
    std::vector<ScriptLine> lines;
};

// The script, or "script:LINE: reason" for the first line that cannot be split into words.
Result<Script> parse_script(std::string_view text);

// Reads and parses a script file; a file that cannot be read is an error naming it.
Result<Script> read_script_file(const std::filesystem::path& file);

}  // namespace platform
