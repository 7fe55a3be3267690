/*
 * The frame callbacks prepare state and the GUI pass draws from it. adapt_to_screen turns the
 * scene's values into values for the current screen; on_frame then supplies a missing Player,
 * keeps Scale positive and places the corner. on_gui draws the background, the blips, the compass
 * and the sweep in that order, changing the GUI's rotation between them. Blip placement goes
 * through centre(), so Size and inposition have to be current before a GUI pass.
 */
#include "game/vehicles/RadarSystem.h"

#include <algorithm>
#include <cmath>

#include "game/levelflow/Gameplay_Script_Handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/gui/gui.h"
#include "platform/render/texture.h"
#include "platform/services/screen.h"

int RadarSystem::rotationAngle = 0;

namespace {

// Player is the one optional field, because on_frame puts the radar's own object in its place. A
// scene value for inposition lasts only until update_position overwrites it.
const auto registration = platform::register_component<RadarSystem>("RadarSystem")
                              .field("Size", &RadarSystem::Size)
                              .field("Distance", &RadarSystem::Distance)
                              .field("Scale", &RadarSystem::Scale)
                              .field("ScaleIndicator", &RadarSystem::ScaleIndicator)
                              .field("PositionAlignment", &RadarSystem::PositionAlignment)
                              .field("PositionOffset", &RadarSystem::PositionOffset)
                              .field("MapRotation", &RadarSystem::MapRotation)
                              .field("Show", &RadarSystem::Show)
                              .field("ColorMult", &RadarSystem::ColorMult)
                              .optional_field("Player", &RadarSystem::Player)
                              .field("EnemyTag", &RadarSystem::EnemyTag)
                              .field("Navtexture", &RadarSystem::Navtexture)
                              .field("NavBG", &RadarSystem::NavBG)
                              .field("NavCompass", &RadarSystem::NavCompass)
                              .field("radarRotate", &RadarSystem::radarRotate)
                              .field("inposition", &RadarSystem::inposition);

const auto& angle_registration =
    platform::register_constant("RadarSystem.rotationAngle", &RadarSystem::rotationAngle);

}  // namespace

void RadarSystem::on_first_frame() {
    adapt_to_screen();
}

void RadarSystem::adapt_to_screen() {
    const auto& screen = platform::Screen::of(engine());
    // Nothing is recomputed while the screen keeps its size, so a Size, Scale or PositionOffset
    // changed by other code stays in force until the next resize, which starts again from given_.
    if (given_ && screen.width() == adapted_width_ && screen.height() == adapted_height_) {
        return;
    }
    if (!given_) {
        // Every adaptation works from this copy and not from the current fields, otherwise the
        // factors would pile up: going from 960 to 1920 and back to 960 wide gives a Size of 400,
        // 800 and 400 again.
        given_ = Given{Size, Scale, PositionOffset};
    }
    adapted_width_ = screen.width();
    adapted_height_ = screen.height();
    const auto w = static_cast<float>(screen.width());
    const auto h = static_cast<float>(screen.height());
    Size = given_->size * w / kReferenceWidth;
    // Scale shrinks by the factor by which Size grows, so the radar covers the same stretch of
    // world on every screen. At 1920 wide, 400 pixels at scale 1 become 800 pixels at 0.5, both
    // 400 world units across.
    Scale = given_->scale * kReferenceWidth / w;
    PositionOffset = {given_->offset.x * w / kReferenceWidth,
                      given_->offset.y * h / kReferenceHeight};
}

void RadarSystem::update_position() {
    const auto& screen = platform::Screen::of(engine());
    const auto w = static_cast<float>(screen.width());
    const auto h = static_cast<float>(screen.height());
    // Halved as an integer, so an odd width rounds down and the middle falls on a whole pixel: 961
    // gives 480.
    const int whole_half_w = screen.width() / 2;
    const auto half_w = static_cast<float>(whole_half_w);
    const float s = Size;
    platform::Vec2 corner;
    switch (PositionAlignment) {
        case AlignmentOfRadar::None:
        case AlignmentOfRadar::LeftTop:
            corner = {0.0f, 0.0f};
            break;
        case AlignmentOfRadar::RightTop:
            corner = {w - s, 0.0f};
            break;
        case AlignmentOfRadar::LeftBot:
            corner = {0.0f, h - s};
            break;
        case AlignmentOfRadar::RightBot:
            corner = {w - s, h - s};
            break;
        case AlignmentOfRadar::MiddleTop:
            corner = {half_w - s / 2.0f, s};
            break;
        case AlignmentOfRadar::MiddleBot:
            corner = {half_w - s / 2.0f, h - s};
            break;
        default:
            // An alignment value outside the enumeration leaves inposition as it was.
            return;
    }
    inposition = {corner.x + PositionOffset.x, corner.y + PositionOffset.y};
}

void RadarSystem::on_frame() {
    // Has to come before update_position, which uses the adapted Size and PositionOffset.
    adapt_to_screen();
    if (!Player) {
        Player = platform::Handle<platform::SceneObject>(&object());
    }
    // Scale is a divisor in ConvertToNavPosition, so zero must not get through. given_ still holds
    // the scene's value, so a resize brings a non-positive scale back and this step replaces it
    // again.
    if (Scale <= 0.0f) {
        Scale = 1.0f;
    }
    update_position();
}

platform::Vec2 RadarSystem::ConvertToNavPosition(platform::Vec3 world) const {
    if (!Player) {
        return {0.0f, 0.0f};
    }
    const platform::Vec3 p = Player->transform().position();
    const platform::Vec2 c = centre();
    // World z is subtracted because screen y grows downwards. With the centre at (400, 400), Scale
    // 0.5 and the player at x 10, z 20, a target at x 30, z 60 lands on (440, 320).
    return {c.x + (world.x - p.x) / Scale, c.y - (world.z - p.z) / Scale};
}

void RadarSystem::DrawNav(const std::vector<platform::SceneObject*>& objects,
                          const std::shared_ptr<platform::Texture>& texture) {
    if (!Player || texture == nullptr) {
        return;
    }
    platform::Gui& gui = platform::Gui::of(engine());
    const platform::Vec3 player = Player->transform().position();
    const platform::Vec2 c = centre();
    const int tw = texture->width();
    const int th = texture->height();
    const int half_tw = tw / 2;
    // Blips shrink when Scale is above 1 but never grow when it is below: a 32 pixel picture with
    // ScaleIndicator 1 is 16 wide at scale 2 and still 32 at scale 0.5.
    const float k = std::max(Scale, 1.0f);
    const float width = ScaleIndicator * static_cast<float>(tw) / k;
    const float height = ScaleIndicator * static_cast<float>(th) / k;
    for (platform::SceneObject* target : objects) {
        const platform::Vec3 position = target->transform().position();
        const platform::Vec3 d{position.x - player.x, position.y - player.y, position.z - player.z};
        // The range test includes height, unlike the position on the map, so a target straight
        // above the player can be out of range. Distance 100 at Scale 0.5 reaches 50 world units,
        // which is 100 radar pixels.
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > Distance * Scale) {
            continue;
        }
        const platform::Vec2 p = ConvertToNavPosition(position);
        const float from_centre = std::hypot(p.x - c.x, p.y - c.y);
        // Keeps blips inside the circle, with half the picture's unscaled width as margin: for
        // Size 800 and a 32 pixel picture the centre must be less than 384 pixels out. The negated
        // form also skips a position that is not a number.
        if (!(from_centre + static_cast<float>(half_tw) < Size / 2.0f)) {
            continue;
        }
        gui.draw_texture({p.x - width / 2.0f, p.y - height / 2.0f, width, height}, texture);
    }
}

bool RadarSystem::shown() const {
    const platform::Handle<Gameplay_Script_Handler>& controller = Gameplay_Script_Handler::gsh;
    return Show && !(controller && controller->dialog_shown());
}

void RadarSystem::on_gui() {
    if (!shown()) {
        return;
    }
    platform::Gui& gui = platform::Gui::of(engine());
    // The GUI's transform and tint outlive this call, so both are saved before the first change
    // and put back at the end; otherwise whatever is drawn next would inherit the radar's rotation
    // and colour.
    const platform::GuiTransform outer_transform = gui.transform();
    const platform::Color outer_tint = gui.tint();
    const auto& screen = platform::Screen::of(engine());
    const auto w = static_cast<float>(screen.width());
    const auto h = static_cast<float>(screen.height());
    const platform::Vec2 c = centre();
    const float heading = transform().euler_angles().y;

    gui.set_tint(ColorMult);
    if (MapRotation) {
        gui.rotate_around_pivot(-heading, c);
    }
    if (NavBG) {
        gui.draw_texture({inposition.x, inposition.y, Size, Size}, NavBG);
    }
    for (std::size_t i = 0; i < EnemyTag.size(); ++i) {
        if (i >= Navtexture.size()) {
            if (!reported_missing_texture_) {
                reported_missing_texture_ = true;
                engine().log().write("RadarSystem on " + object().path() + ": EnemyTag \"" +
                                     EnemyTag[i] + "\" has no Navtexture (" +
                                     std::to_string(Navtexture.size()) + " given for " +
                                     std::to_string(EnemyTag.size()) + " tags)");
            }
            // Every later tag lacks a picture too, so the loop ends here. With three tags and two
            // pictures, the first two are drawn and the third is logged once per component.
            break;
        }
        DrawNav(engine().find_all_with_tag(EnemyTag[i]), Navtexture[i]);
    }
    // Applied in both modes. With MapRotation it cancels the earlier turn, so the compass stays
    // upright over a turning map; without it the compass itself turns by the heading over a fixed
    // map.
    gui.rotate_around_pivot(heading, c);
    if (NavCompass) {
        const float cw = static_cast<float>(NavCompass->width()) * w / kReferenceWidth;
        const float ch = static_cast<float>(NavCompass->height()) * h / kReferenceHeight;
        gui.draw_texture({c.x - cw / 2.0f, c.y - ch / 2.0f, cw, ch}, NavCompass);
    }
    if (radarRotate) {
        gui.begin_group({0.0f, 0.0f, w, h});
        if (MapRotation) {
            // Counted per pass and not by time, so the sweep's speed follows the GUI pass rate,
            // and two such radars advance the shared angle twice as fast.
            ++rotationAngle;
            gui.rotate_around_pivot(static_cast<float>(rotationAngle), c);
        }
        gui.draw_texture({inposition.x, inposition.y, Size, Size}, radarRotate);
        gui.end_group();
    }
    gui.set_transform(outer_transform);
    gui.set_tint(outer_tint);
}
