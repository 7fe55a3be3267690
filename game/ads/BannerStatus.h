#pragma once

// What the game last asked of a banner slot.
enum class BannerStatus {
    Showing = 0,  // also before any request
    Hiding = 1,
};
