#pragma once

// A circular mini-map drawn on the immediate-mode GUI pass, in screen pixels (y downwards):
// around `Player`, the active objects of each tag in `EnemyTag` with the blip picture of the
// same index in `Navtexture`, over `NavBG`, with the heading marker `NavCompass` and the sweep
// `radarRotate`. North-up (world +z up the screen), or heading-up with `MapRotation`. Nothing is
// kept between passes: the tagged objects are looked up afresh on each. While the gameplay
// controller shows one of its dialogs the radar draws nothing: the GUI pass lies over the HUD.
//
// `Size`, `Scale` and `PositionOffset` are given for a 960 x 640 reference screen. Before the
// first frame, and again in the first frame after every change of the screen's size, they are
// set to the given values adapted to the screen; the corner (`inposition`) follows
// `PositionAlignment` every frame.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/vehicles/AlignmentOfRadar.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class Texture;
}

class RadarSystem : public platform::Component {
public:
    static constexpr float kReferenceWidth = 960.0f;
    static constexpr float kReferenceHeight = 640.0f;

    // Side of the radar square in pixels.
    float Size = 400.0f;
    // Range in world units at scale 1.
    float Distance = 100.0f;
    // World units per radar pixel.
    float Scale = 1.0f;
    float ScaleIndicator = 1.0f;
    AlignmentOfRadar PositionAlignment = AlignmentOfRadar::None;
    // Pixels, added to the aligned corner.
    platform::Vec2 PositionOffset;
    bool MapRotation = false;
    bool Show = true;
    platform::Color ColorMult;
    platform::Handle<platform::SceneObject> Player;
    std::vector<std::string> EnemyTag;
    std::vector<std::shared_ptr<platform::Texture>> Navtexture;
    std::shared_ptr<platform::Texture> NavBG;
    std::shared_ptr<platform::Texture> NavCompass;
    std::shared_ptr<platform::Texture> radarRotate;
    // Top-left corner of the radar square in screen pixels.
    platform::Vec2 inposition;

    // Degrees of the sweep overlay, shared by every radar and never reset: one more per GUI pass
    // of a radar with MapRotation.
    static int rotationAngle;

    // The screen point of a world position; the world's height plays no part. (0, 0) with no
    // Player.
    platform::Vec2 ConvertToNavPosition(platform::Vec3 world) const;
    void DrawNav(const std::vector<platform::SceneObject*>& objects,
                 const std::shared_ptr<platform::Texture>& texture);

    // Centre of the radar square.
    platform::Vec2 centre() const {
        return {inposition.x + Size / 2.0f, inposition.y + Size / 2.0f};
    }
    // Whether its GUI passes draw: `Show`, and none of the gameplay controller's dialogs up.
    bool shown() const;
    // `inposition` for the current screen size and the alignment.
    void update_position();
    // Size, Scale and PositionOffset from the values the scene gave, for the current screen.
    void adapt_to_screen();

    void on_first_frame() override;
    void on_frame() override;
    void on_gui() override;

private:
    struct Given {
        float size = 0.0f;
        float scale = 0.0f;
        platform::Vec2 offset;
    };

    bool reported_missing_texture_ = false;
    // Taken at the first adaptation.
    std::optional<Given> given_;
    int adapted_width_ = 0;
    int adapted_height_ = 0;
};
