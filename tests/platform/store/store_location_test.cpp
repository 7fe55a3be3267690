/*
 * Checks that default_data_dir() follows an absolute XDG_DATA_HOME and falls back to .local/share
 * under HOME when the variable is unset, relative or empty. The test rewrites the process's real
 * environment for each row, so the fixture saves both variables when it is built and puts them
 * back in TearDown().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/store_location.h"

namespace platform {
namespace {

std::optional<std::string> get_env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void set_env(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        // Unset is not the same as set to an empty string, and the table tests both.
        unsetenv(name);
    }
}

class StoreLocationTest : public ::testing::Test {
protected:
    void TearDown() override {
        set_env("XDG_DATA_HOME", saved_xdg_);
        set_env("HOME", saved_home_);
    }

private:
    // Read while the fixture is constructed, before the test body changes anything; nullopt
    // records that the variable was unset.
    std::optional<std::string> saved_xdg_ = get_env("XDG_DATA_HOME");
    std::optional<std::string> saved_home_ = get_env("HOME");
};

struct LocationCase {
    const char* name;
    std::optional<std::string> xdg_data_home;
    std::string expected;
};

TEST_F(StoreLocationTest, DefaultDataDir) {
    const std::vector<LocationCase> cases = {
        {"absolute XDG_DATA_HOME", "/srv/xdg data", "/srv/xdg data/army-transport"},
        {"unset XDG_DATA_HOME", std::nullopt, "/home/player/.local/share/army-transport"},
        {"relative XDG_DATA_HOME", "relative/xdg", "/home/player/.local/share/army-transport"},
        {"empty XDG_DATA_HOME", "", "/home/player/.local/share/army-transport"},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_env("HOME", "/home/player");
        set_env("XDG_DATA_HOME", c.xdg_data_home);
        EXPECT_EQ(default_data_dir(), std::filesystem::path(c.expected));
    }
}

}  // namespace
}  // namespace platform
