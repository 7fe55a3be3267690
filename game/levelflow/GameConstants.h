#pragma once

// Process-wide values that outlive scene loads. Registered as constants (GameConstants.cpp), so
// scripts set and check them as "GameConstants.vehicleNo".
struct GameConstants {
    // The current level was started by a rewarded video. Set by the menu; cleared by the menu
    // and by the countdown when they are enabled.
    static inline bool isWatchVideoPlayLevel = false;
    // Index of the current vehicle in the level's vehicle list.
    static inline int vehicleNo = 0;
};
