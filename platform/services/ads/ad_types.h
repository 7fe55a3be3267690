#pragma once

// The values that travel between the game and the ad SDK: requests, errors, senders of
// events, rewards, paid amounts, banner sizes and positions.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AdFormat { kInterstitial, kRewarded, kAppOpen, kBanner };

std::string_view ad_format_name(AdFormat format);

// One load's targeting: only the extras the game adds. Built fresh for every load.
class AdRequest {
public:
    AdRequest& add_extra(std::string key, std::string value) {
        extras_[std::move(key)] = std::move(value);
        return *this;
    }
    const std::map<std::string, std::string>& extras() const { return extras_; }

private:
    std::map<std::string, std::string> extras_;
};

// A failed load or show, as the SDK reports it.
struct AdError {
    int code = 0;
    std::string message;
};

// Raised by an SDK call that cannot be carried out at all (as opposed to a load or a show that
// fails later and is reported through an event).
class AdSdkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which ad an event is about. Handed by value: the ad object itself may already be gone when an
// event that was on its way is delivered.
struct AdSender {
    AdFormat format = AdFormat::kInterstitial;
    std::uint64_t ad_id = 0;
    std::string ad_unit_id;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// What an impression earned: `value` in millionths of a unit of `currency_code`.
struct AdValue {
    std::string currency_code;
    std::int64_t value = 0;
};

// Density-independent pixels.
struct BannerSize {
    int width = 320;
    int height = 50;
    bool operator==(const BannerSize&) const = default;

    static constexpr BannerSize standard() { return {320, 50}; }
    static constexpr BannerSize medium_rectangle() { return {300, 250}; }
};

enum class BannerPosition {
    kTop,
    kBottom,
    kTopLeft,
    kTopRight,
    kBottomLeft,
    kBottomRight,
    kCenter
};

std::string_view banner_position_name(BannerPosition position);

enum class ScreenOrientation { kPortrait, kLandscapeLeft, kLandscapeRight };

struct AdapterStatus {
    std::string name;
    bool ready = false;
    std::string description;
};

// What the SDK reports when initialisation has finished, one entry per ad source.
struct InitializationStatus {
    std::vector<AdapterStatus> adapters;
};

}  // namespace platform
