#pragma once

// A scratch folder and an in-process headless run over the runner's test scenes.

#include <stdlib.h>
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "app/runner/game_runner.h"

namespace platform::runner_test {

inline const std::filesystem::path kTestDir = ARMY_TEST_DATA_DIR;
inline const std::filesystem::path kBuildList = kTestDir / "scenes" / "build_list.json";

using TempDir = test_support::TempDir;

struct RunOutput {
    int code = -1;
    std::string out;
    std::string err;
};

// Options for the test scenes with a store in `data`.
inline GameRunOptions test_options(const TempDir& data) {
    GameRunOptions options;
    options.content_dir = kTestDir;
    options.build_list = kBuildList;
    options.data_dir = data.path() / "data";
    return options;
}

inline RunOutput run(const GameRunOptions& options) {
    std::ostringstream out;
    std::ostringstream err;
    RunOutput result;
    result.code = run_game(options, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// Runs `script_text` from the menu test scene.
inline RunOutput run_script(const TempDir& data, const std::string& script_text) {
    GameRunOptions options = test_options(data);
    options.script = data.write("test.script", script_text);
    return run(options);
}

}  // namespace platform::runner_test
