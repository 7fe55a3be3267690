#pragma once

#include <stdlib.h>
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace platform::analytics_test {

// A fresh folder under the system temp folder, removed with everything in it.
using TempFolder = test_support::TempDir;

using test_support::read_file;

}  // namespace platform::analytics_test
