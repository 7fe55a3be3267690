// The scenario-script parser.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/runner/script.h"
#include "tests/fuzz/fuzz_files.h"

// Parses the input as a scenario script and drops the result, since rejected text is an ordinary
// outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::Result<platform::Script> result =
        platform::parse_script(std::string(fuzz::as_text(data, size)));
    (void)result;
    return 0;
}
