#pragma once

// The engine the shipped front-end scenes run on in these tests: the runtime, ads from the
// simulator on a manual clock, analytics written to a scratch folder, the shipped build list
// and an AdMobManager kept across loads, where the intro scene would have left one.

#include <filesystem>

#include "game/ads/AdMobManager.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "tests/support/game_services.h"

namespace frontend_test {

inline void set_up_menu_engine(platform::Engine& engine, const std::filesystem::path& folder) {
    platform::install_runtime(engine);
    test_support::install_simulated_ads(engine);
    test_support::install_scratch_analytics(engine, folder);
    test_support::read_build_list(
        engine, std::filesystem::path(ARMY_CONTENT_DIR) / "scenes" / "build_list.json");
    platform::SceneObject& ads_object = engine.create_object("AdMobManager");
    ads_object.add_component<AdMobManager>();
    engine.keep_across_loads(ads_object);
}

}  // namespace frontend_test
