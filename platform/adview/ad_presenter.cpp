/*
 * Draws the ads that AdSimulator reports as a canvas of scene objects, with banners below and
 * full-screen ads above. Each render polls the simulator through refresh(), which builds the
 * objects when first needed, lays them out for the current screen size and shows or hides them.
 * Taps go the other way, from button listeners to the simulator, which stays the owner of the ad
 * state. While a full-screen ad is up, cover() captures the game's input and lowers its sound.
 */
#include "platform/adview/ad_presenter.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/adview/ad_layout.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/services/ads/ad_simulator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

constexpr float kArtAspect = 16.0f / 9.0f;
constexpr Color kBackdrop{0.04f, 0.06f, 0.04f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kSand{0.96f, 0.88f, 0.62f, 1.0f};
constexpr Color kInk{0.08f, 0.1f, 0.06f, 1.0f};

// Fixed content of one full-screen format: the scene object's name, the sprite path and the
// caption under the art.
struct Look {
    AdFormat format;
    const char* name;
    const char* art;
    const char* title;
};

// build() makes one hidden screen per entry, and refresh() picks the one whose format matches the
// current ad, so a format needs an entry here to be seen.
constexpr Look kLooks[] = {
    {AdFormat::kInterstitial, "Interstitial", "ads/interstitial.png",
     "Haul the heavy cargo truck up the mountain road"},
    {AdFormat::kRewarded, "RewardedVideo", "ads/rewarded.png",
     "Drive the tank onto the transport truck"},
    {AdFormat::kAppOpen, "AppOpen", "ads/app_open.png",
     "Army Transport: twelve missions by road, air and sea"},
};

RectTransform& add_rect(SceneObject& object) {
    return object.add_component<RectTransform>();
}

// Anchors on opposite corners with a zero size delta make the rectangle match its parent at
// whatever size the parent takes.
void stretch(RectTransform& rect) {
    rect.set_anchor_min({0.0f, 0.0f});
    rect.set_anchor_max({1.0f, 1.0f});
    rect.set_pivot({0.5f, 0.5f});
    rect.set_anchored_position({});
    rect.set_size_delta({});
}

// A rectangle given in the parent's pixels from its bottom-left corner.
void place(RectTransform& rect, Rect where) {
    rect.set_anchor_min({0.0f, 0.0f});
    rect.set_anchor_max({0.0f, 0.0f});
    rect.set_pivot({0.0f, 0.0f});
    rect.set_anchored_position(where.min);
    rect.set_size_delta(where.size);
}

Text& add_text(SceneObject& object, std::string text, TextAlignment alignment, Color color) {
    add_rect(object);
    Text& label = object.add_component<Text>();
    label.set_text(std::move(text));
    label.set_alignment(alignment);
    label.set_color(color);
    label.set_raycast_target(false);
    return label;
}

std::string countdown_text(const HouseAd& ad) {
    if (ad.reward_granted) {
        return "Reward earned";
    }
    // Rounds up, so 4.2 s left reads 5. The small subtraction absorbs floating-point error:
    // 3.0000000001 reads 3 instead of 4.
    const int seconds = static_cast<int>(std::ceil(ad.countdown_seconds - 1e-9));
    return "Reward in " + std::to_string(seconds) + " s";
}

}  // namespace

AdPresenter* AdPresenter::of(Engine& engine) {
    return engine.system<AdPresenter>();
}

void AdPresenter::render(Engine& engine) {
    refresh(engine);
}

// Creates the whole tree hidden and stores handles to the parts that change later. The two lists
// are emptied first because refresh() calls this again if the root, canvas or banner parent has
// gone, and the old entries would then refer to the former tree.
void AdPresenter::build(Engine& engine) {
    full_screens_.clear();
    banners_.clear();
    SceneObject& root = engine.create_object("HouseAds");
    // The other objects are descendants of this root, so the tree stays together when a new scene
    // is loaded.
    engine.keep_across_loads(root);
    add_rect(root);
    Canvas& canvas = root.add_component<Canvas>();
    canvas.set_sort_order(kSortOrder);
    root_ = Handle<SceneObject>(&root);
    canvas_ = Handle<Canvas>(&canvas);
    // First, so that the full-screen ads after it are drawn over the banners.
    SceneObject& banners = engine.create_object("Banners", &root);
    stretch(add_rect(banners));
    banner_parent_ = Handle<SceneObject>(&banners);

    for (const Look& look : kLooks) {
        SceneObject& object = engine.create_object(look.name, &root);
        stretch(add_rect(object));
        Image& backdrop = object.add_component<Image>();
        backdrop.set_color(kBackdrop);

        SceneObject& art = engine.create_object("Art", &object);
        RectTransform& art_rect = add_rect(art);
        Image& picture = art.add_component<Image>();
        picture.set_sprite(look.art);
        picture.set_raycast_target(false);

        SceneObject& title = engine.create_object("Title", &object);
        add_text(title, look.title, TextAlignment::kMiddleCenter, kSand);

        SceneObject& badge = engine.create_object("Badge", &object);
        add_rect(badge);
        Image& badge_back = badge.add_component<Image>();
        badge_back.set_color(kSand);
        badge_back.set_raycast_target(false);
        SceneObject& badge_label = engine.create_object("Label", &badge);
        add_text(badge_label, "Ad", TextAlignment::kMiddleCenter, kInk);
        // The label must remain the first child of the badge: layout_full_screen() finds its text
        // through child(0). The close button and the banners follow the same rule.
        stretch(*badge_label.get_component<RectTransform>());

        FullScreen screen;
        screen.format = look.format;
        // Other formats leave the countdown handle empty, which layout_full_screen() and refresh()
        // test before using it.
        if (look.format == AdFormat::kRewarded) {
            SceneObject& countdown = engine.create_object("Countdown", &object);
            screen.countdown =
                Handle<Text>(&add_text(countdown, "", TextAlignment::kMiddleLeft, kWhite));
        }

        SceneObject& close = engine.create_object("Close", &object);
        RectTransform& close_rect = add_rect(close);
        close.add_component<Image>().set_color({0.9f, 0.9f, 0.86f, 0.92f});
        Button& button = close.add_component<Button>();
        button.set_back(true);
        // The explicit this-> is needed because the local object named close hides the method of
        // the same name.
        button.on_click().add_listener([this, &engine](const Argument&) { this->close(engine); });
        SceneObject& label = engine.create_object("Label", &close);
        add_text(label, "X", TextAlignment::kMiddleCenter, kInk);
        stretch(*label.get_component<RectTransform>());
        close.set_active(false);
        object.set_active(false);

        screen.object = Handle<SceneObject>(&object);
        screen.art = Handle<RectTransform>(&art_rect);
        screen.title = Handle<RectTransform>(title.get_component<RectTransform>());
        screen.badge = Handle<RectTransform>(badge.get_component<RectTransform>());
        screen.close = Handle<RectTransform>(&close_rect);
        full_screens_.push_back(screen);
    }
}

// Grows the pool until the index exists, then reuses its slots. The returned reference is good
// until the next growth, since adding to the vector can move its elements.
AdPresenter::BannerSlot& AdPresenter::banner_slot(Engine& engine, std::size_t index) {
    while (banners_.size() <= index) {
        SceneObject& object = engine.create_object("Banner" + std::to_string(banners_.size() + 1),
                                                   banner_parent_.get());
        add_rect(object);
        object.add_component<Image>().set_sprite("ads/banner.png");
        SceneObject& label = engine.create_object("Label", &object);
        Text& text =
            add_text(label, "Army Transport: new missions", TextAlignment::kMiddleRight, kWhite);
        stretch(*label.get_component<RectTransform>());
        text.set_horizontal_overflow(HorizontalOverflow::kOverflow);
        const std::size_t slot = banners_.size();
        Button& tap = object.add_component<Button>();
        tap.set_navigable(false);
        // Captures the slot's index rather than a reference, which a growing vector would
        // invalidate. The ad id is read at the moment of the tap, so a reused slot reports the
        // banner it shows now.
        tap.on_click().add_listener([this, &engine, slot](const Argument&) {
            if (AdSimulator* sim = engine.system<AdSimulator>()) {
                sim->tap_banner(banners_[slot].ad_id);
            }
        });
        banners_.push_back({Handle<SceneObject>(&object), 0});
    }
    return banners_[index];
}

// Works in canvas units from the bottom-left corner. At 1280 x 720 the density is 2 and the margin
// 24: the art area is 1232 x 518.4, its height limits the 16:9 picture to 921.6 x 518.4, and
// centring puts its left edge at 179.2. The title ends at y 100.8, below the art's start at 115.2.
void AdPresenter::layout_full_screen(FullScreen& screen, float density) {
    const Vec2 size = canvas_->size();
    const float margin = 12.0f * density;
    const Rect art_area{{margin, size.y * 0.16f}, {size.x - 2.0f * margin, size.y * 0.72f}};
    place(*screen.art, fit_rect(kArtAspect, art_area));
    place(*screen.title, {{margin, size.y * 0.03f}, {size.x - 2.0f * margin, size.y * 0.11f}});
    if (Text* title = screen.title->object().get_component<Text>()) {
        title->set_font_size(static_cast<int>(std::lround(16.0f * density)));
    }
    const float button = 36.0f * density;
    // At 1280 x 720 this is a 72-pixel square at (1184, 624), right of the art, which ends at x
    // 1100.8.
    place(*screen.close, {{size.x - margin - button, size.y - margin - button}, {button, button}});
    if (Text* x = screen.close->object().child(0).get_component<Text>()) {
        x->set_font_size(static_cast<int>(std::lround(20.0f * density)));
    }
    const Vec2 badge{28.0f * density, 16.0f * density};
    place(*screen.badge, {{margin, size.y - margin - badge.y}, badge});
    if (Text* text = screen.badge->object().child(0).get_component<Text>()) {
        text->set_font_size(static_cast<int>(std::lround(11.0f * density)));
    }
    if (screen.countdown) {
        RectTransform& rect = *screen.countdown->object().get_component<RectTransform>();
        place(rect,
              {{margin * 2.0f + badge.x, size.y - margin - badge.y}, {size.x * 0.4f, badge.y}});
        screen.countdown->set_font_size(static_cast<int>(std::lround(14.0f * density)));
    }
}

void AdPresenter::cover(Engine& engine, bool on) {
    // refresh() calls this on each pass, so input capture and sound gain are touched just when the
    // state changes.
    if (on == covering_) {
        return;
    }
    covering_ = on;
    engine.input().set_captured(on);
    if (AudioSystem* audio = engine.system<AudioSystem>()) {
        audio->set_overlay_gain(on ? kDuckedGain : 1.0f);
    }
}

void AdPresenter::refresh(Engine& engine) {
    AdSimulator* sim = engine.system<AdSimulator>();
    // Without a simulator both results are empty, which is handled like having no ads.
    const std::optional<HouseAd> house = sim ? sim->house_ad() : std::nullopt;
    const std::vector<ShownBanner> shown = sim ? sim->banners() : std::vector<ShownBanner>{};
    if (!root_ || !canvas_ || !banner_parent_) {
        // Nothing is created until there is an ad to show. The cover is still lifted here, in case
        // the tree vanished while a full-screen ad held the input.
        if (!house && shown.empty()) {
            cover(engine, false);
            return;
        }
        build(engine);
    }
    Canvas& canvas = *canvas_;
    // One canvas unit is one pixel, so banner_rect() places banners as it says.
    const Vec2 screen = canvas.screen_size();
    canvas.set_reference_resolution(screen);
    const float density = screen_density(screen);

    for (std::size_t i = 0; i < shown.size(); ++i) {
        BannerSlot& slot = banner_slot(engine, i);
        slot.ad_id = shown[i].ad_id;
        place(*slot.object->get_component<RectTransform>(),
              banner_rect(shown[i].size, shown[i].position, screen));
        if (Text* label = slot.object->child(0).get_component<Text>()) {
            label->set_font_size(static_cast<int>(std::lround(13.0f * density)));
        }
        slot.object->set_active(true);
    }
    // Surplus slots are hidden and kept for reuse, with their id reset so that they no longer name
    // an ad that has ended.
    for (std::size_t i = shown.size(); i < banners_.size(); ++i) {
        banners_[i].ad_id = 0;
        if (banners_[i].object) {
            banners_[i].object->set_active(false);
        }
    }

    for (FullScreen& screen_ad : full_screens_) {
        if (!screen_ad.object) {
            continue;
        }
        const bool up = house && house->format == screen_ad.format;
        if (up) {
            // Repeated on each refresh while the ad is up, so a change of screen size is picked
            // up.
            layout_full_screen(screen_ad, density);
            screen_ad.close->object().set_active(house->close_in_seconds <= 0.0);
            if (screen_ad.countdown) {
                screen_ad.countdown->set_text(countdown_text(*house));
            }
        }
        screen_ad.object->set_active(up);
    }
    cover(engine, house.has_value());
}

// Returns false and changes nothing here when there is no simulator or it declines to close the
// ad. On success it refreshes at once, so the screen, input and sound follow without waiting for
// the next render.
bool AdPresenter::close(Engine& engine) {
    AdSimulator* sim = engine.system<AdSimulator>();
    if (sim == nullptr || !sim->close_house_ad()) {
        return false;
    }
    refresh(engine);
    return true;
}

// Gives the close button just while it can be used: null when no full-screen ad covers the game,
// or while the ad's closing delay still keeps the button hidden.
SceneObject* AdPresenter::close_button() const {
    if (!covering_) {
        return nullptr;
    }
    for (const FullScreen& screen : full_screens_) {
        if (screen.object && screen.object->active_self() && screen.close &&
            screen.close->object().active_self()) {
            return &screen.close->object();
        }
    }
    return nullptr;
}

// Safe to repeat: a second call returns the presenter already installed. The engine takes
// ownership of a new one.
AdPresenter& install_ad_presenter(Engine& engine) {
    if (AdPresenter* existing = AdPresenter::of(engine)) {
        return *existing;
    }
    return engine.add_system(std::make_unique<AdPresenter>());
}

}  // namespace platform
