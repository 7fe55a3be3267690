#pragma once

// Every key the game keeps in the key-value store. Readers pass their own defaults at the call
// site: several keys are read with different defaults by different components, and those
// defaults decide what a first run looks like.

#include <string>
#include <string_view>

namespace keys {

// Progress.
inline constexpr std::string_view Selected_level = "Selected_level";  // int, level to play, from 1
inline constexpr std::string_view unlockLevel = "unlockLevel";        // int, highest open level
inline constexpr std::string_view XP = "XP";                          // int, experience points
inline constexpr std::string_view TruckSelected = "TruckSelected";    // int, chosen truck index
inline constexpr std::string_view Mode = "Mode";  // int, vehicle-selection flow: 0 free, 1 career
inline constexpr std::string_view Coming_From_OtherScene = "Coming_From_OtherScene";  // int marker

// "unLockTruck1" belongs to truck index 0: the number is the index plus one.
inline std::string unLockTruck(int truck_number) {
    return "unLockTruck" + std::to_string(truck_number);
}

// Rate-us prompt.
inline constexpr std::string_view RateIt = "RateIt";  // int, completions counter
inline constexpr std::string_view RateUs = "RateUs";  // int, 1: never ask again

// Sound.
inline constexpr std::string_view MusicValue = "MusicValue";  // float, music volume
inline constexpr std::string_view FXValue = "FXValue";        // float, effects volume

// Consent.
inline constexpr std::string_view ConsentAccepted = "ConsentAccepted";  // int, answered
inline constexpr std::string_view ConsentValue = "ConsentValue";  // int, 2 allows personalised ads

// Resolution, used by the quality adjuster; nothing in the game writes them.
inline constexpr std::string_view ScreenResolutionWidth = "ScreenResolutionWidth";
inline constexpr std::string_view ScreenResolutionHeight = "ScreenResolutionHeight";
inline constexpr std::string_view ScreenResolutionCounter = "ScreenResolutionCounter";
inline constexpr std::string_view GotOriginals = "GotOriginals";
inline constexpr std::string_view OriginalResolutionWidth = "OriginalResolutionWidth";
inline constexpr std::string_view OriginalResolutionHeight = "OriginalResolutionHeight";

}  // namespace keys
