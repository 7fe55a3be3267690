/*
 * Draws the water tuning panel and passes its values on to the light, the ocean material and the
 * mirror. The members hold the values between passes: `on_gui` edits them, `on_frame` writes the
 * light colour and the two intensities out every frame, and the opacity goes to the mirror
 * straight from the panel. A repeating timer measures the frame rate separately.
 */
#include "game/water/FrameCount.h"

#include <charconv>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"

namespace {

const auto registration = platform::register_component<FrameCount>("FrameCount")
                              .field("directLight", &FrameCount::directLight)
                              .field("oceanMat", &FrameCount::oceanMat)
                              .operation("GetFrameCount", &FrameCount::GetFrameCount);

// The shortest text that reads back as `value`: "60", "59.5".
std::string shortest_text(float value) {
    // 32 characters are more than the shortest form of any float needs, so the conversion cannot
    // run out of room. `to_chars` writes no terminating zero, hence the end pointer.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

void FrameCount::on_create() {
    mirrorReflection =
        platform::Handle<MirrorReflection>(engine().find_object_of_type<MirrorReflection>());
}

void FrameCount::on_first_frame() {
    // Takes over the scene's own colour first; otherwise the first `apply_light` would overwrite
    // it with the default of `lightColor`.
    if (const platform::Light* light = directLight.get()) {
        lightColor = light->color;
    }
    style = platform::GuiStyle{.font_size = 25, .text_color = {1.0f, 1.0f, 1.0f, 1.0f}};
    GetFrameCount();
    invoke_after(
        intevalTime, [this] { GetFrameCount(); }, intevalTime);
}

// Assumes that calls come one `intevalTime` apart: going from frame 120 to 180 in 1 s gives 60,
// and 30 frames in 0.5 s also give 60. An additional call in between restarts the count and makes
// the next reading too low.
void FrameCount::GetFrameCount() {
    const auto now = static_cast<int>(engine().time().frame_count());
    frameCount = static_cast<float>(now - lastFrameCount) / intevalTime;
    lastFrameCount = now;
    currenFrameCount = now;
}

void FrameCount::on_frame() {
    apply_light();
    if (oceanMat) {
        oceanMat->set_float("_ReflectionIntensity", reflectionIntensity);
        oceanMat->set_float("_ShoreLineIntensity", shoreLineIntensity);
    }
}

void FrameCount::on_gui() {
    platform::Gui& gui = platform::Gui::of(engine());
    gui.begin_vertical();
    gui.label("frame:" + shortest_text(frameCount), style);
    gui.label("press w,s,a,d to move.");
    gui.label("press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.");
    gui.label("light red");
    lightColor.r = gui.horizontal_scrollbar(lightColor.r, 0.1f, 0.0f, 1.0f, kScrollbarWidth);
    gui.label("light green");
    lightColor.g = gui.horizontal_scrollbar(lightColor.g, 0.1f, 0.0f, 1.0f, kScrollbarWidth);
    gui.label("light blue");
    lightColor.b = gui.horizontal_scrollbar(lightColor.b, 0.1f, 0.0f, 1.0f, kScrollbarWidth);
    // The light follows the sliders in this frame, not only from the next frame's update.
    apply_light();
    gui.label("Shore line intensity:");
    shoreLineIntensity =
        gui.horizontal_scrollbar(shoreLineIntensity, 0.2f, 0.0f, 5.0f, kScrollbarWidth);
    gui.label("alpha:");
    alpha = gui.horizontal_scrollbar(alpha, 0.1f, 0.0f, 1.0f, kScrollbarWidth);
    // The toggle comes before the test, so the intensity slider appears or goes in the same pass
    // as the click.
    if (MirrorReflection* mirror = mirrorReflection.get()) {
        mirror->enableMirrorReflection =
            gui.toggle(mirror->enableMirrorReflection, "Mirror reflection");
        if (mirror->enableMirrorReflection) {
            gui.label("Reflection intensity:");
            reflectionIntensity =
                gui.horizontal_scrollbar(reflectionIntensity, 0.1f, 0.0f, 1.0f, kScrollbarWidth);
        }
        // Written on every pass, so while the panel is drawn it overrides any opacity set on the
        // mirror elsewhere.
        mirror->alpha = alpha;
    }
    gui.end_vertical();
}

void FrameCount::apply_light() const {
    if (platform::Light* light = directLight.get()) {
        light->color = lightColor;
    }
}
