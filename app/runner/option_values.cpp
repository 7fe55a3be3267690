/*
 * Turns command-line text into checked values, or into a message that quotes what was found. Both
 * number readers require std::from_chars to consume the whole text, so trailing characters,
 * leading spaces and a plus sign are refused, and they test the range last.
 */
#include "app/runner/option_values.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Quotes the user's text for a message, at most 60 characters of it, with "..." marking a cut.
// Control characters, quotes and backslashes become '?', so the message stays on one line.
std::string found(std::string_view text) {
    std::string out = "\"";
    for (const char c : text.substr(0, 60)) {
        // The cast matters where char is signed: bytes of UTF-8 letters would be negative and
        // count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') {
            out += '?';
        } else {
            out += c;
        }
    }
    return out + (text.size() > 60 ? "...\"" : "\"");
}

std::string range_text(double value) {
    std::string out = std::to_string(value);
    while (out.find('.') != std::string::npos && (out.back() == '0' || out.back() == '.')) {
        const bool dot = out.back() == '.';
        out.pop_back();
        if (dot) {
            break;
        }
    }
    return out;
}

}  // namespace

Result<double> read_option_number(std::string_view text, double low, double high,
                                  std::string_view unit) {
    if (text.empty()) {
        return make_error("expected a number, found nothing");
    }
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value,
                        std::chars_format::fixed | std::chars_format::scientific);
    // from_chars accepts "inf" and "nan" even in these formats, so the finite test is what refuses
    // them.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return make_error("expected a number, found " + found(text));
    }
    if (value < low || value > high) {
        return make_error("expected " + range_text(low) + " to " + range_text(high) +
                          std::string(unit) + ", found " + found(text));
    }
    return value;
}

Result<int> read_option_whole(std::string_view text, long long low, long long high) {
    if (text.empty()) {
        return make_error("expected a whole number, found nothing");
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    const bool whole = end == text.data() + text.size();
    // A number too long for long long is still a whole number, so it gets the range message. With
    // other characters after the digits it falls through to the next test.
    if (ec == std::errc::result_out_of_range && whole) {
        return make_error("expected " + std::to_string(low) + " to " + std::to_string(high) +
                          ", found " + found(text));
    }
    if (ec != std::errc{} || !whole) {
        return make_error("expected a whole number, found " + found(text));
    }
    if (value < low || value > high) {
        return make_error("expected " + std::to_string(low) + " to " + std::to_string(high) +
                          ", found " + found(text));
    }
    // Cannot lose digits, because the caller's bounds lie within int's range.
    return static_cast<int>(value);
}

Status check_option_text(std::string_view text) {
    if (text.empty()) {
        return make_error("expected a value, found nothing");
    }
    return {};
}

}  // namespace platform
