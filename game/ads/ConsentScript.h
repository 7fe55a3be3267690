#pragma once

// The consent scene's script: picks the quality level from the device's memory, asks the
// personalised-ads question on the first run only, then initialises advertising and, 1 s of
// real time later, loads the main menu (build index 2).
//
// Its scene object's first child is the dialog, whose Yes, No, privacy-policy and terms buttons
// are bound to the operations below. Main thread.

#include <string>

#include "game/ads/GameSettings.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"

class ConsentScript : public platform::Component {
public:
    static constexpr int kMenuBuildIndex = 2;

    // Up to 2048 MB: 0; up to 6144 MB: 1; above: 2.
    static int quality_level_for_memory(int megabytes);

    void on_first_frame() override;

    // Both answers do the same: the answer itself is not kept, only that there was one.
    void Yes();
    void No();
    void openPrivacyPolicy();
    void openTermPolicy();

    // Initialises the ads with personalised ads allowed, waits 1 s of real time and loads the
    // menu. The argument is not used.
    platform::Sequence InitilizedSDKs(bool consent);

    platform::Handle<platform::SceneObject> dilog;
    // Set to the privacy-policy page before the first frame when empty.
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink{GameSettings::kTermsAddress};
};
