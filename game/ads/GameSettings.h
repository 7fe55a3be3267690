#pragma once

// The build's settings: ad units, pages the game links to and the support address. Every value
// here is a placeholder that reaches nothing real: the ad units belong to no account, the pages
// are on example.com, the store pages name an id nobody has published. A release build replaces
// them here and nowhere else.

#include <array>
#include <string_view>

struct GameSettings {
    // Ad units.
    static constexpr std::string_view kInterstitialAdUnitId =
        "ca-app-pub-0000000000000000/1000000001";
    static constexpr std::string_view kRewardedAdUnitId = "ca-app-pub-0000000000000000/1000000002";
    static constexpr std::string_view kBannerAdUnitId = "ca-app-pub-0000000000000000/1000000003";
    static constexpr std::string_view kLargeBannerAdUnitId =
        "ca-app-pub-0000000000000000/1000000004";
    static constexpr std::string_view kAppOpenAdUnitId = "ca-app-pub-0000000000000000/1000000005";

    // Pages opened in the browser, the store or the mail application.
    static constexpr std::string_view kPrivacyPolicyAddress =
        "https://example.com/army-transport/privacy";
    static constexpr std::string_view kTermsAddress = "https://example.com/army-transport/terms";
    static constexpr std::string_view kStorePageAddress =
        "market://details?id=com.example.armytransport";
    static constexpr std::string_view kDeveloperPageAddress = "https://example.com/developer";
    static constexpr std::string_view kFacebookPageAddress = "https://example.com/social/facebook";
    static constexpr std::string_view kTwitterPageAddress = "https://example.com/social/twitter";
    static constexpr std::string_view kGooglePlusPageAddress = "https://example.com/social/gplus";
    static constexpr std::string_view kYoutubeChannelAddress = "https://example.com/social/youtube";
    static constexpr std::array<std::string_view, 4> kOtherGamesStoreAddresses = {
        "market://details?id=com.example.cargoferry", "market://details?id=com.example.hillbus",
        "market://details?id=com.example.towtruck", "market://details?id=com.example.snowplough"};
    static constexpr std::string_view kSupportMailAddress = "mailto:support@example.com";
};
