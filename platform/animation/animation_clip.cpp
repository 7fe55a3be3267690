#include "platform/animation/animation_clip.h"

#include <algorithm>

#include "platform/animation/detail/content_json.h"

namespace platform {

namespace {

using detail::check_keys;
using detail::in_quotes;
using detail::Json;

bool read_property(const std::string& name, AnimatedProperty& out) {
    if (name == "position") {
        out = AnimatedProperty::kPosition;
    } else if (name == "rotation") {
        out = AnimatedProperty::kRotation;
    } else if (name == "scale") {
        out = AnimatedProperty::kScale;
    } else if (name == "color") {
        out = AnimatedProperty::kColor;
    } else {
        return false;
    }
    return true;
}

std::string read_value(const Json& j, AnimatedProperty property, Vec4& out) {
    const bool color = property == AnimatedProperty::kColor;
    const bool sized = j.is_array() && (j.size() == 3 || (color && j.size() == 4));
    if (!sized || !std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); })) {
        return std::string("expected ") + (color ? "[r, g, b] or [r, g, b, a]" : "[x, y, z]") +
               ", found " + j.dump();
    }
    out = Vec4{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
               j.size() == 4 ? j[3].get<float>() : 1.0f};
    return {};
}

std::string read_argument(const Json& j, Argument& out) {
    if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) {
            return "the argument " + j.dump() + " is out of range for an int";
        }
        out = static_cast<int>(i);
    } else if (j.is_number()) {
        out = j.get<float>();
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        return "an event argument is a number, a string or true/false, not " + j.dump();
    }
    return {};
}

}  // namespace

Vec4 AnimationCurve::sample(float time) const {
    if (keys.empty()) {
        return {};
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view json, std::string name,
                                                    std::string& error) {
    const std::optional<Json> parsed =
        detail::parse_content_object(json, "an object with \"curves\" and/or \"events\"", error);
    if (!parsed) {
        return nullptr;
    }
    const Json& doc = *parsed;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    if (error = check_keys(doc, {"length", "wrap", "curves", "events"}, ""); !error.empty()) {
        return nullptr;
    }
    if (doc.contains("wrap")) {
        const Json& w = doc["wrap"];
        const std::string wrap = w.is_string() ? w.get<std::string>() : "";
        if (wrap == "once") {
            clip->wrap = WrapMode::kOnce;
        } else if (wrap == "loop") {
            clip->wrap = WrapMode::kLoop;
        } else if (wrap == "ping_pong") {
            clip->wrap = WrapMode::kPingPong;
        } else {
            error = "wrap: expected \"once\", \"loop\" or \"ping_pong\", found " + w.dump();
            return nullptr;
        }
    }
    float last = 0.0f;
    if (doc.contains("curves")) {
        const Json& curves = doc["curves"];
        if (!curves.is_array()) {
            error = "curves: expected an array, found " + curves.dump();
            return nullptr;
        }
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const Json& c = curves[i];
            const auto where = [i] { return "curves[" + std::to_string(i) + "]: "; };
            if (!c.is_object()) {
                error = where() + "expected an object";
                return nullptr;
            }
            if (error = check_keys(c, {"path", "property", "keys"}, where()); !error.empty()) {
                return nullptr;
            }
            AnimationCurve curve;
            if (c.contains("path")) {
                if (!c["path"].is_string()) {
                    error = where() + "path: expected a string, found " + c["path"].dump();
                    return nullptr;
                }
                curve.path = c["path"].get<std::string>();
            }
            const std::string property = c.contains("property") && c["property"].is_string()
                                             ? c["property"].get<std::string>()
                                             : "";
            if (!read_property(property, curve.property)) {
                error = where() +
                        "property: expected \"position\", \"rotation\", \"scale\" or \"color\", "
                        "found " +
                        (c.contains("property") ? c["property"].dump() : "nothing");
                return nullptr;
            }
            if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) {
                error = where() + "keys: expected an array of at least one key";
                return nullptr;
            }
            const Json& keys = c["keys"];
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const Json& key = keys[k];
                const std::string at = where() + "keys[" + std::to_string(k) + "]: ";
                if (!key.is_object() || !key.contains("time") || !key["time"].is_number() ||
                    !key.contains("value")) {
                    error = at + "expected {\"time\": seconds, \"value\": [...]}";
                    return nullptr;
                }
                Keyframe frame;
                frame.time = key["time"].get<float>();
                if (frame.time < 0.0f) {
                    error = at + "time " + key["time"].dump() + " is before 0";
                    return nullptr;
                }
                if (!curve.keys.empty() && frame.time <= curve.keys.back().time) {
                    error = at + "time " + key["time"].dump() +
                            " does not come after the key before it";
                    return nullptr;
                }
                if (std::string e = read_value(key["value"], curve.property, frame.value);
                    !e.empty()) {
                    error = at + "value: " + e;
                    return nullptr;
                }
                last = std::max(last, frame.time);
                curve.keys.push_back(frame);
            }
            clip->curves.push_back(std::move(curve));
        }
    }
    if (doc.contains("events")) {
        const Json& events = doc["events"];
        if (!events.is_array()) {
            error = "events: expected an array, found " + events.dump();
            return nullptr;
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Json& e = events[i];
            const auto where = [i] { return "events[" + std::to_string(i) + "]: "; };
            if (!e.is_object()) {
                error = where() + "expected an object";
                return nullptr;
            }
            if (error = check_keys(e, {"time", "operation", "arg"}, where()); !error.empty()) {
                return nullptr;
            }
            AnimationEvent event;
            if (!e.contains("time") || !e["time"].is_number() || e["time"].get<float>() < 0.0f) {
                error = where() + "time: expected seconds from 0";
                return nullptr;
            }
            event.time = e["time"].get<float>();
            if (!e.contains("operation") || !e["operation"].is_string() ||
                e["operation"].get_ref<const std::string&>().empty()) {
                error = where() + "operation: expected the name of an operation";
                return nullptr;
            }
            event.operation = e["operation"].get<std::string>();
            if (e.contains("arg")) {
                if (std::string a = read_argument(e["arg"], event.argument); !a.empty()) {
                    error = where() + "arg: " + a;
                    return nullptr;
                }
                event.has_argument = true;
            }
            last = std::max(last, event.time);
            clip->events.push_back(std::move(event));
        }
        std::stable_sort(
            clip->events.begin(), clip->events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    clip->length = last;
    if (doc.contains("length")) {
        const Json& l = doc["length"];
        if (!l.is_number() || l.get<float>() < 0.0f) {
            error = "length: expected seconds from 0, found " + l.dump();
            return nullptr;
        }
        clip->length = l.get<float>();
        if (clip->length < last) {
            error = "length: " + l.dump() + " s is shorter than the last key or event at " +
                    std::to_string(last) + " s";
            return nullptr;
        }
    }
    return clip;
}

}  // namespace platform
