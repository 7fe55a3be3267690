/*
 * Turns the text of a clip file into an AnimationClip and samples its curves by time. parse()
 * checks the document from the top down and hands each curve and event to its own reader, which
 * adds the place of a fault to the message. The value and argument readers only return a Status,
 * because their callers know that place. A running latest time passes through the curves and then
 * the events, and ends up as the default length and the lower limit for a stated one. The key
 * order enforced while reading is what sample() later relies on for its search.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>

#include "platform/core/detail/content_json.h"
#include "platform/core/enum_field.h"

namespace platform {

namespace {

using detail::check_keys;
using detail::fail;
using detail::JsonKey;
using detail::JsonNode;
using detail::JsonType;
using detail::require;

// Passed both to the reader of "property" and to the message for a missing one, so a name added
// here reaches both.
constexpr EnumName<AnimatedProperty> kPropertyNames[] = {{AnimatedProperty::kPosition, "position"},
                                                         {AnimatedProperty::kRotation, "rotation"},
                                                         {AnimatedProperty::kScale, "scale"},
                                                         {AnimatedProperty::kColor, "color"}};
constexpr EnumName<WrapMode> kWrapNames[] = {
    {WrapMode::kOnce, "once"}, {WrapMode::kLoop, "loop"}, {WrapMode::kPingPong, "ping_pong"}};

// Seconds from 0 that a float holds; fails naming `what`.
float seconds(const JsonNode* j, const std::string& file, const std::string& where,
              std::string_view what) {
    float out = 0.0f;
    // Null is accepted so that a missing entry fails with the same message as a bad one, ending in
    // "found nothing".
    if (j == nullptr || !detail::read_float(*j, out) || out < 0.0f) {
        fail(file, where,
             std::string(what) + ": expected seconds from 0, found " +
                 (j != nullptr ? j->describe() : std::string("nothing")));
    }
    return out;
}

// Colours take three or four numbers, the other properties exactly three. `out` is written only
// once every check has passed.
Status read_value(const JsonNode& j, AnimatedProperty property, Vec4& out) {
    const bool color = property == AnimatedProperty::kColor;
    const bool sized = j.is_array() && (j.size() == 3 || (color && j.size() == 4));
    if (!sized ||
        !std::all_of(j.begin(), j.end(), [](const JsonNode& e) { return e.is_number(); })) {
        return make_error(std::string("expected ") +
                          (color ? "[r, g, b] or [r, g, b, a]" : "[x, y, z]") + ", found " +
                          j.describe());
    }
    // The fourth number starts at 1, so a colour without alpha is opaque: [1, 0, 0] becomes (1, 0,
    // 0, 1).
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (Status floats = detail::read_floats(j, v, j.size()); !floats) {
        return floats;
    }
    // Only colours are held to the unit range; positions, angles and scales may be negative or
    // large.
    if (color) {
        if (Status range = detail::check_unit_range(j, v, j.size()); !range) {
            return range;
        }
    }
    out = Vec4{v[0], v[1], v[2], v[3]};
    return {};
}

Status read_argument(const JsonNode& j, Argument& out) {
    if (j.is_bool()) {
        // The JSON type picks the type the argument holds. Integers must be tested before numbers
        // in general, since is_number() accepts them too and they would end up as floats.
        out = j.as_bool();
    } else if (j.is_int()) {
        const std::int64_t i = j.int_value();
        // Checked before narrowing from 64 bits: 3000000000 is above 2147483647 and is refused
        // instead of changing value in the cast.
        if (i < INT32_MIN || i > INT32_MAX) {
            return make_error("the argument " + j.describe() + " is out of range for an int");
        }
        out = static_cast<int>(i);
    } else if (j.is_number()) {
        float value = 0.0f;
        if (!detail::read_float(j, value)) {
            return make_error("the argument " + j.describe() + " is out of range for a float");
        }
        out = value;
    } else if (j.is_string()) {
        out = j.as_string();
    } else {
        return make_error("an event argument is a number, a string or true/false, not " +
                          j.describe());
    }
    return {};
}

// `last` is read and written: it is raised to this curve's latest key time and never lowered, so
// one variable can serve all curves.
AnimationCurve read_curve(const JsonNode& c, const std::string& file, const std::string& where,
                          float& last) {
    if (!c.is_object()) {
        fail(file, where, "expected an object");
    }
    require(check_keys(c,
                       {JsonKey{"path", JsonType::kString}, JsonKey{"property"}, JsonKey{"keys"}},
                       file, where));
    AnimationCurve curve;
    if (const JsonNode* path = c.find("path")) {
        curve.path = path->as_string();
    }
    const JsonNode* property = c.find("property");
    if (property == nullptr) {
        fail(file, where, "property: " + unknown_enum_name(kPropertyNames, "nothing"));
    }
    // The property has to be known before the keys are read, because it decides how many numbers a
    // value may have and their range.
    if (Status read = read_enum_field(*property, curve.property, kPropertyNames); !read) {
        fail(file, where, "property: " + read.error());
    }
    const JsonNode* keys = c.find("keys");
    // At least one key is required, so a curve read from a file always has a value to give.
    if (keys == nullptr || !keys->is_array() || keys->empty()) {
        fail(file, where, "keys: expected an array of at least one key");
    }
    for (std::size_t k = 0; k < keys->size(); ++k) {
        const JsonNode& key = (*keys)[k];
        const std::string at = where + ": keys[" + std::to_string(k) + "]";
        const JsonNode* time = key.find("time");
        const JsonNode* value = key.find("value");
        if (time == nullptr || !time->is_number() || value == nullptr) {
            fail(file, at, "expected {\"time\": seconds, \"value\": [...]}");
        }
        require(check_keys(key, {JsonKey{"time"}, JsonKey{"value"}}, file, at));
        Keyframe frame;
        frame.time = seconds(time, file, at, "time");
        // Times must strictly increase: 0, 1, 1 fails at keys[2]. The comparison is between
        // floats, so two times that differ in the file but round to the same float are refused as
        // well.
        if (!curve.keys.empty() && frame.time <= curve.keys.back().time) {
            fail(file, at, "time " + time->describe() + " does not come after the key before it");
        }
        if (Status read = read_value(*value, curve.property, frame.value); !read) {
            fail(file, at, "value: " + read.error());
        }
        last = std::max(last, frame.time);
        curve.keys.push_back(frame);
    }
    return curve;
}

AnimationEvent read_event(const JsonNode& e, const std::string& file, const std::string& where) {
    if (!e.is_object()) {
        fail(file, where, "expected an object");
    }
    require(check_keys(e, {JsonKey{"time"}, JsonKey{"operation"}, JsonKey{"arg"}}, file, where));
    AnimationEvent event;
    event.time = seconds(e.find("time"), file, where, "time");
    const JsonNode* operation = e.find("operation");
    if (operation == nullptr || !operation->is_string() || operation->text().empty()) {
        fail(file, where, "operation: expected the name of an operation");
    }
    event.operation = operation->as_string();
    if (const JsonNode* arg = e.find("arg")) {
        if (Status read = read_argument(*arg, event.argument); !read) {
            fail(file, where, "arg: " + read.error());
        }
        // Tells an event without "arg" from one whose argument happens to equal a default value.
        event.has_argument = true;
    }
    return event;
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
    // Finds the first key later than `time`. The two returns above leave only times strictly
    // between the first and last key, so `next` is neither begin() nor end() and the key before it
    // exists.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    // Keys in increasing time always give a span above 0. The fallback avoids a division by zero
    // and takes the later key's value.
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

Result<std::shared_ptr<AnimationClip>> AnimationClip::parse(std::string_view json, std::string name,
                                                            const std::string& file) {
    // The code inside relies on fail() and a failed require() not returning: pointers are used
    // right after their null checks.
    return detail::guard_content(file, [&] {
        const detail::JsonDocument parsed = require(detail::parse_json(json, file));
        const JsonNode& doc = parsed.root();
        if (!doc.is_object()) {
            fail(file, "", "expected an object with \"curves\" and/or \"events\"");
        }
        require(check_keys(doc,
                           {JsonKey{"length"}, JsonKey{"wrap"}, JsonKey{"curves", JsonType::kArray},
                            JsonKey{"events", JsonType::kArray}},
                           file, ""));
        auto clip = std::make_shared<AnimationClip>();
        clip->name = std::move(name);
        if (const JsonNode* w = doc.find("wrap")) {
            if (Status read = read_enum_field(*w, clip->wrap, kWrapNames); !read) {
                fail(file, "", "wrap: " + read.error());
            }
        }
        // Stays 0 when there are no curves or events, so an empty object is a valid clip of length
        // 0.
        float last = 0.0f;
        if (const JsonNode* curves_node = doc.find("curves")) {
            for (std::size_t i = 0; i < curves_node->size(); ++i) {
                clip->curves.push_back(
                    read_curve((*curves_node)[i], file, "curves[" + std::to_string(i) + "]", last));
            }
        }
        if (const JsonNode* events_node = doc.find("events")) {
            for (std::size_t i = 0; i < events_node->size(); ++i) {
                AnimationEvent event =
                    read_event((*events_node)[i], file, "events[" + std::to_string(i) + "]");
                last = std::max(last, event.time);
                clip->events.push_back(std::move(event));
            }
            // Unlike keys, events may stand in any order in the file. Sorting after the loop keeps
            // the indices in fault messages those of the file, and the stable sort keeps events of
            // equal time in file order.
            std::stable_sort(
                clip->events.begin(), clip->events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        clip->length = last;
        if (const JsonNode* l = doc.find("length")) {
            clip->length = seconds(l, file, "", "length");
            // With the last key at 2 s, a length of 1.5 fails, while 3 is accepted and holds the
            // final values for the extra second.
            if (clip->length < last) {
                fail(file, "",
                     "length: " + l->describe() + " s is shorter than the last key or event at " +
                         std::to_string(last) + " s");
            }
        }
        return clip;
    });
}

}  // namespace platform
