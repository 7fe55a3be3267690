/*
 * Converts a Weather to and from its scene-file object. Reading first checks the kind and the key
 * names, then fills a local Weather and hands it over once all members have been read, so a failed
 * read leaves the caller's value untouched. Writing passes each member to its own codec.
 */
#include "game/world/Weather.h"

#include <string_view>

#include "platform/render/material.h"

namespace {

// Has to list each key that read() looks up, or that key would be rejected as unknown.
constexpr std::string_view kKeys[] = {"weatherType", "skybox", "skyGradient", "equatorGradient",
                                      "groundGradient"};

// An absent key counts as success and leaves the default; a codec's error gets the key put in
// front, so the message names the member.
template <typename T>
platform::Status read_member(const platform::FieldValue& v, std::string_view key, T& out,
                             platform::LoadContext& context) {
    const platform::FieldValue* member = v.member(key);
    if (member == nullptr) {
        return {};
    }
    return platform::detail::prefixed(std::string(key) + ": ",
                                      platform::FieldCodec<T>::read(*member, out, context));
}

}  // namespace

platform::Status platform::FieldCodec<Weather>::read(const FieldValue& v, Weather& out,
                                                     LoadContext& context) {
    if (v.kind() != FieldValue::Kind::kObject) {
        return platform::make_error("expected a weather object, found " + v.describe());
    }
    for (const std::string& key : v.keys()) {
        bool known = false;
        for (std::string_view k : kKeys) {
            known = known || key == k;
        }
        if (!known) {
            return platform::make_error("unknown weather key \"" + key + "\"");
        }
    }
    Weather w;
    // All five reads run, in this order, before the first result is looked at; the earliest
    // failure is the one returned.
    for (const platform::Status& read :
         {read_member(v, "weatherType", w.weatherType, context),
          read_member(v, "skybox", w.skybox, context),
          read_member(v, "skyGradient", w.skyGradient, context),
          read_member(v, "equatorGradient", w.equatorGradient, context),
          read_member(v, "groundGradient", w.groundGradient, context)}) {
        if (!read) {
            return read;
        }
    }
    out = std::move(w);
    return {};
}

std::string platform::FieldCodec<Weather>::write(const Weather& value) {
    return "{\"weatherType\": " + FieldCodec<WeatherType>::write(value.weatherType) +
           ", \"skybox\": " + FieldCodec<std::shared_ptr<Material>>::write(value.skybox) +
           ", \"skyGradient\": " + FieldCodec<Color>::write(value.skyGradient) +
           ", \"equatorGradient\": " + FieldCodec<Color>::write(value.equatorGradient) +
           ", \"groundGradient\": " + FieldCodec<Color>::write(value.groundGradient) + "}";
}
