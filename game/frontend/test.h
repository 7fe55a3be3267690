#pragma once

// The vehicle-selection panel: three trucks on show, bought with XP and chosen to drive.
//
// Truck i is owned when "unLockTruck" i + 1 holds 1; the panel stores the chosen index under
// "TruckSelected" and loads "Level1". The own object carries an Animator with the bool
// parameter "Button": false on each arrow press, true once the new truck is on show.
// The price of truck i is xps[i]; the arrows run over the trucks 0..2.

#include <string>
#include <vector>

#include "game/frontend/soundManagerGamePlay.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"
#include "platform/ui/text.h"

class test : public platform::Component {
public:
    std::vector<platform::Handle<platform::SceneObject>> totalobjects;
    std::vector<int> xps;
    // The arrow to the next truck; hidden at the last truck.
    platform::Handle<platform::SceneObject> left;
    // The arrow to the previous truck; hidden at the first truck.
    platform::Handle<platform::SceneObject> right;
    platform::Handle<platform::SceneObject> Lockeddialoge;
    platform::Handle<platform::Text> buyText;
    platform::Handle<platform::SceneObject> selectButton;
    platform::Handle<platform::Text> XPText;
    platform::Handle<platform::SceneObject> Loading;
    platform::Handle<platform::SceneObject> truckselection;
    platform::Handle<platform::SceneObject> mainMenu;
    platform::Handle<soundManagerGamePlay> soundManagerGamePlayHandler;

    int truckNo = 0;
    bool isWatchVideoClicked = false;
    platform::Handle<platform::Animator> anim;

    void on_create() override;

    void OnNextButton();
    void OnBackButton();
    void BuyButtonClicked();
    void SelectButton();
    void BackButton();
    // Asks the ad facade for a rewarded video whose reward is onRewardedVideoAdShownEvent().
    void WatchVideoClicked();
    // +300 XP, once per watch-video press.
    void onRewardedVideoAdShownEvent();

    void CheckTruck(int truckNo);
    // The showcase change, in scaled time: the truck on show 1 s after it starts, the arrows
    // back after 2 s.
    platform::Sequence wait();
    void ButtonsActive();
    void LoadingDeactive();

    // The "n0" format: a whole number with a comma between groups of three digits.
    static std::string format_n0(int value);

private:
    // The price of truck `index`, or nothing (logged) when xps has no entry for it.
    const int* price_of(int index);
    void set_button(bool value);
    void set_arrow_interactable(platform::SceneObject& arrow, bool interactable);
    void click();
};
