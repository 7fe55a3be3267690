// The animation readers: the same text as a clip and as a controller.

#include <cstddef>
#include <cstdint>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/engine.h"
#include "tests/fuzz/fuzz_files.h"

// Feeds one input to both animation parsers and ignores whether they accept it, so a finding is a
// crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const auto clip = platform::AnimationClip::parse(text, "fuzz", "fuzz.json");
    if (clip.ok()) {
        // Sampling takes the curves of an accepted clip past the parser into evaluation.
        for (const platform::AnimationCurve& curve : clip.value()->curves) {
            (void)curve.sample(0.5f);
        }
    }
    // Built on the first input and kept for the process, so later inputs share it.
    static platform::Engine engine{
        platform::EngineConfig{.seed = 1, .content_dir = fuzz::work_dir()}};
    static platform::AnimationSystem& clips = platform::install_animation(engine);
    const auto controller = platform::AnimatorController::parse(text, "fuzz", clips, "fuzz.json");
    (void)controller;
    return 0;
}
