#pragma once

// Reading the JSON content files of clips and animator controllers. Internal to the animation
// library: nlohmann-json appears in no public header.

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

using Json = nlohmann::json;

inline std::string in_quotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The document when `text` is a JSON object; otherwise nullopt, with `error` saying why
// (`expected` describes the object a file must hold).
inline std::optional<Json> parse_content_object(std::string_view text, std::string_view expected,
                                                std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "expected " + std::string(expected);
        return std::nullopt;
    }
    return doc;
}

// "" or the first key of `object` that is not in `allowed`, behind `where` (a prefix naming
// the place, e.g. "curves[2]: ").
inline std::string check_keys(const Json& object, std::initializer_list<const char*> allowed,
                              std::string_view where) {
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) ==
            allowed.end()) {
            std::string list;
            for (const char* a : allowed) {
                list += (list.empty() ? "" : ", ") + std::string(a);
            }
            return std::string(where) + "unknown key " + in_quotes(key) + " (expected " + list +
                   ")";
        }
    }
    return {};
}

}  // namespace platform::detail
