/*
 * Decides whether an address may be handed to the desktop's opener, and builds the command that
 * opens it. check_address works from cheap tests to specific ones: length and control bytes, then
 * the scheme's form, then the list of allowed schemes, then what that scheme needs after its
 * colon. The first failing test gives the error text. address_command does no checking of its own,
 * so callers run check_address first.
 */
#include "platform/services/address_opener.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

// Written in lower case, because check_address lowers the scheme before searching here.
constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "mailto", "market"};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The first character must be a letter, so "1http:" is refused while "h2+x:" has a valid form and
// fails later, at the scheme list.
bool scheme_char(unsigned char c, bool first) {
    if (std::isalpha(c)) {
        return true;
    }
    return !first && (std::isdigit(c) || c == '+' || c == '-' || c == '.');
}

}  // namespace

Status check_address(std::string_view address) {
    if (address.empty()) {
        return make_error("the address is empty");
    }
    if (address.size() > kMaxAddressLength) {
        return make_error("the address is longer than " + std::to_string(kMaxAddressLength) +
                          " bytes");
    }
    for (const char ch : address) {
        // The cast keeps bytes above 0x7f from turning negative where char is signed; UTF-8 text
        // therefore passes this test.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            return make_error("the address contains a control character");
        }
    }
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return make_error("the address has no scheme (such as https:)");
    }
    for (std::size_t i = 0; i < colon; ++i) {
        if (!scheme_char(static_cast<unsigned char>(address[i]), i == 0)) {
            return make_error("the address has no scheme (such as https:)");
        }
    }
    const std::string scheme = lower(address.substr(0, colon));
    if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end()) {
        return make_error("the scheme " + scheme + " is not one of http, https, mailto, market");
    }
    const std::string_view rest = address.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//")) {
            return make_error("a web address needs // and a host after " + scheme + ":");
        }
        const std::string_view after = rest.substr(2);
        const std::size_t end = after.find_first_of("/?#");
        if (after.substr(0, end).empty()) {
            return make_error("the web address has no host");
        }
        return {};
    }
    if (rest.empty()) {
        return make_error("the address has nothing after " + scheme + ":");
    }
    return {};
}

std::vector<std::string> address_command(std::string_view address) {
    return {"xdg-open", std::string(address)};
}

}  // namespace platform
