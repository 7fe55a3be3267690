// The build list.

#include <cstddef>
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "tests/fuzz/fuzz_files.h"

// Writes the input to a file, since the reader takes a path, and has a new engine read it as a
// build list; a refusal is an ordinary result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::work_dir() / "build_list.json";
    fuzz::write_file(file, fuzz::as_text(data, size));
    platform::Engine engine{platform::EngineConfig{.seed = 1, .content_dir = fuzz::work_dir()}};
    const platform::Status read = engine.scenes().read_build_list(file);
    (void)read;
    return 0;
}
