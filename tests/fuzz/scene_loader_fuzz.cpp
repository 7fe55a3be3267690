// The scene loader with prefabs. An input is a scene file, then optionally "\n=====\n" and
// the text of prefabs/a.json, then again for prefabs/b.json; files an input leaves out are
// empty, so that a scene naming them still reaches the prefab reader.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::string_view kSeparator = "\n=====\n";
    std::string_view rest = fuzz::as_text(data, size);
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const std::size_t cut = rest.find(kSeparator);
        part = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view()
                                             : rest.substr(cut + kSeparator.size());
    }
    const std::filesystem::path& dir = fuzz::work_dir();
    fuzz::write_file(dir / "scene.json", parts[0]);
    fuzz::write_file(dir / "prefabs" / "a.json", parts[1]);
    fuzz::write_file(dir / "prefabs" / "b.json", parts[2]);

    platform::Engine engine{platform::EngineConfig{.seed = 1, .content_dir = dir}};
    const platform::Status loaded =
        platform::load_scene_file(engine, engine.scenes().current(), dir / "scene.json");
    if (loaded.ok()) {
        engine.run_frame(0.02f);
    }
    return 0;
}
