/*
 * Keeps a clip's running time, writes its curves to scene objects and works out which events a
 * step passed. start rewinds and forgets the resolved targets; update moves time_, gathers the
 * events and then calls pose, so the object already shows the new time when the caller gets them.
 * time_ runs on across loops and clip_time folds it into the clip, while collect works on the
 * unfolded time. The returned pointers point into the clip's own event list, so they need that
 * clip alive.
 */
#include "platform/animation/clip_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/color_target.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace platform {

// Clearing sampled_ makes the next update show time 0 instead of advancing, and clearing resolved_
// makes pose look the targets up anew. A null clip leaves the player not playing, yet still raises
// serial_.
void ClipPlayer::start(std::shared_ptr<const AnimationClip> clip) {
    clip_ = std::move(clip);
    playing_ = clip_ != nullptr;
    sampled_ = false;
    time_ = 0.0;
    ++serial_;
    resolved_ = false;
    targets_.clear();
    color_targets_.clear();
}

// clip_, the resolved targets and serial_ stay, so clip() still answers, but update does nothing
// until the next start.
void ClipPlayer::stop() {
    playing_ = false;
    time_ = 0.0;
    sampled_ = false;
}

float ClipPlayer::clip_time() const {
    if (!clip_) {
        return 0.0f;
    }
    const double length = clip_->length;
    if (length <= 0.0) {
        return 0.0f;
    }
    // For a length of 2 and time_ 5, kOnce gives 2, kLoop 1 and kPingPong 1 (5 mod 4). At time_ 3
    // kPingPong is on its way back and gives 4 - 3 = 1.
    switch (clip_->wrap) {
        case WrapMode::kOnce:
            return static_cast<float>(std::min(time_, length));
        case WrapMode::kLoop:
            return static_cast<float>(std::fmod(time_, length));
        case WrapMode::kPingPong: {
            const double m = std::fmod(time_, 2.0 * length);
            return static_cast<float>(m <= length ? m : 2.0 * length - m);
        }
    }
    return 0.0f;
}

void ClipPlayer::collect(double from, double to, std::vector<const AnimationEvent*>& out) const {
    // Occurrences of each event on the unfolded timeline that fall in (from, to]. At the same
    // moment an earlier pass through the clip comes first: the end of one loop before the
    // start of the next.
    struct Occurrence {
        double at;
        double pass;
        const AnimationEvent* event;
    };
    std::vector<Occurrence> found;
    const double length = clip_->length;
    // Adds the moments first + k * period that fall in the window; a period of 0 means a single
    // moment.
    const auto add_series = [&](const AnimationEvent& e, double first, double period,
                                double passes_per_period, double pass_offset) {
        if (period <= 0.0) {
            if (first > from && first <= to) {
                found.push_back({first, pass_offset, &e});
            }
            return;
        }
        // Counted steps: with a period too short for the time's precision, k + 1 == k and
        // `at` stands still.
        double k = std::max(std::floor((from - first) / period) + 1.0, 0.0);
        // k starts at the first repeat past from: with first 0.5, period 2 and the window (2.4,
        // 4.6], floor(1.9 / 2) + 1 = 1, which gives 2.5 and 4.5, and 6.5 ends the loop.
        for (std::size_t step = 0;
             step <= kMaxEventsPerUpdate && found.size() <= kMaxEventsPerUpdate; ++step, k += 1.0) {
            const double at = first + k * period;
            if (at > to) {
                break;
            }
            if (at > from) {
                found.push_back({at, k * passes_per_period + pass_offset, &e});
            }
        }
    };
    for (const AnimationEvent& e : clip_->events) {
        const double t = e.time;
        switch (clip_->wrap) {
            case WrapMode::kOnce:
                add_series(e, t, 0.0, 1.0, 0.0);
                break;
            case WrapMode::kLoop:
                add_series(e, t, length, 1.0, 0.0);
                break;
            case WrapMode::kPingPong:
                // Forward passes count 0, 2, 4 and backward ones 1, 3, 5. With length 2, an event
                // at 0.5 falls at 0.5, 3.5, 4.5 and 7.5.
                add_series(e, t, 2.0 * length, 2.0, 0.0);
                // On the way back; at either end the two passes are the same moment.
                if (t > 0.0 && t < length) {
                    add_series(e, 2.0 * length - t, 2.0 * length, 2.0, 1.0);
                }
                break;
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.at < b.at || (a.at == b.at && a.pass < b.pass);
    });
    for (const Occurrence& o : found) {
        if (out.size() >= kMaxEventsPerUpdate) {
            break;
        }
        out.push_back(o.event);
    }
}

std::vector<const AnimationEvent*> ClipPlayer::update(SceneObject& root, float step, Log& log,
                                                      const std::string& label) {
    std::vector<const AnimationEvent*> passed;
    if (!playing_ || !clip_) {
        return passed;
    }
    const double length = clip_->length;
    // collect leaves out the lower end of its window, so it would miss events at exactly 0; the
    // first update picks them itself and does not use step.
    if (!sampled_) {
        sampled_ = true;
        for (const AnimationEvent& e : clip_->events) {
            if (e.time == 0.0f) {
                passed.push_back(&e);
            }
        }
    } else {
        const double from = time_;
        // A negative step counts as 0, so time never runs back.
        double to = time_ + static_cast<double>(std::max(step, 0.0f));
        if (clip_->wrap == WrapMode::kOnce) {
            to = std::min(to, length);
        }
        if (length > 0.0 || clip_->wrap == WrapMode::kOnce) {
            collect(from, to, passed);
        }
        time_ = to;
    }
    pose(root, log, label);
    // Tested after pose, so the end is shown first. A kOnce clip of length 0 stops in its first
    // update.
    if (clip_->wrap == WrapMode::kOnce && time_ >= length) {
        playing_ = false;
    }
    return passed;
}

void ClipPlayer::pose(SceneObject& root, Log& log, const std::string& label) {
    if (!resolved_) {
        resolved_ = true;
        targets_.clear();
        color_targets_.clear();
        for (const AnimationCurve& curve : clip_->curves) {
            SceneObject* target = curve.path.empty() ? &root : root.find_child(curve.path);
            if (target == nullptr) {
                log.write(label + ": clip \"" + clip_->name + "\" animates \"" + curve.path +
                          "\", which is not a child of " + root.path());
            }
            // Pushed even when null, so that index i in targets_ and color_targets_ matches curve
            // i.
            targets_.emplace_back(target);
            Component* colored = nullptr;
            if (target != nullptr && curve.property == AnimatedProperty::kColor) {
                for (std::size_t i = 0; i < target->component_count() && colored == nullptr; ++i) {
                    if (dynamic_cast<ColorTarget*>(&target->component(i)) != nullptr) {
                        colored = &target->component(i);
                    }
                }
                if (colored == nullptr) {
                    log.write(label + ": clip \"" + clip_->name + "\" colours " + target->path() +
                              ", which has no component with a colour");
                }
            }
            color_targets_.emplace_back(colored);
        }
    }
    const float t = clip_time();
    for (std::size_t i = 0; i < clip_->curves.size(); ++i) {
        SceneObject* target = targets_[i].get();
        if (target == nullptr) {
            continue;
        }
        const AnimationCurve& curve = clip_->curves[i];
        const Vec4 v = curve.sample(t);
        Transform& tr = target->transform();
        switch (curve.property) {
            case AnimatedProperty::kPosition:
                tr.set_local_position(v.xyz());
                break;
            case AnimatedProperty::kRotation:
                tr.set_local_rotation(Quat::euler(v.xyz()));
                break;
            case AnimatedProperty::kScale:
                tr.set_local_scale(v.xyz());
                break;
            case AnimatedProperty::kColor:
                // Only a component that passed this same cast was stored, so the cast does not
                // give null here.
                if (Component* c = color_targets_[i].get()) {
                    dynamic_cast<ColorTarget*>(c)->apply_color(Color{v.x, v.y, v.z, v.w});
                }
                break;
        }
    }
}

}  // namespace platform
