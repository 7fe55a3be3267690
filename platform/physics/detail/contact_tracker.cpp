/*
 * Collects the touching pairs of a step, then sorts them, removes repeats and walks them alongside
 * the sorted pairs of the step before to find what ended, began or lasted. That result becomes the
 * baseline for the next step, so finish_step() must run once per step, after its add() calls.
 */
#include "platform/physics/detail/contact_tracker.h"

#include <algorithm>
#include <cassert>

namespace platform::detail {

namespace {

// At equal ids the solid pair sorts before the trigger pair.
bool pair_less(const ContactPair& x, const ContactPair& y) {
    if (x.a != y.a) {
        return x.a < y.a;
    }
    if (x.b != y.b) {
        return x.b < y.b;
    }
    return x.trigger < y.trigger;
}

bool same_pair(const ContactPair& x, const ContactPair& y) {
    return x.a == y.a && x.b == y.b && x.trigger == y.trigger;
}

void drop_from(std::vector<ContactPair>& pairs, ContactId id) {
    std::erase_if(pairs, [id](const ContactPair& p) { return p.a == id || p.b == id; });
}

}  // namespace

void ContactTracker::add(ContactId first, ContactId second, bool trigger, Vec3 point, Vec3 normal,
                         float depth) {
    assert(first != second);
    const bool swap = second < first;
    ContactPair pair;
    pair.a = swap ? second : first;
    pair.b = swap ? first : second;
    pair.trigger = trigger;
    pair.point = point;
    // The normal must keep pointing from b to a: add(7, 3, ...) is stored as a = 3, b = 7 with its
    // normal reversed.
    pair.normal = swap ? -normal : normal;
    pair.depth = depth;
    current_.push_back(pair);
}

const std::vector<ContactEvent>& ContactTracker::finish_step() {
    // Stable, so that among equally deep contacts of a pair the first seen is kept.
    std::stable_sort(current_.begin(), current_.end(),
                     [](const ContactPair& x, const ContactPair& y) {
                         if (same_pair(x, y)) {
                             // Deepest first, because unique() below keeps the first of each run.
                             return x.depth > y.depth;
                         }
                         return pair_less(x, y);
                     });
    current_.erase(std::unique(current_.begin(), current_.end(), same_pair), current_.end());

    events_.clear();
    enters_.clear();
    stays_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    // With previous {1-2, 1-3} and current {1-3, 2-4}, all solid, this yields an exit for 1-2,
    // nothing for 1-3 and an enter for 2-4.
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() ||
            (i < previous_.size() && pair_less(previous_[i], current_[j]))) {
            events_.push_back({ContactPhase::kExit, previous_[i++]});
            continue;
        }
        const bool began = i == previous_.size() || pair_less(current_[j], previous_[i]);
        if (began) {
            enters_.push_back({ContactPhase::kEnter, current_[j]});
        } else {
            ++i;
        }
        if (current_[j].trigger) {
            stays_.push_back({ContactPhase::kStay, current_[j]});
        }
        ++j;
    }
    events_.insert(events_.end(), enters_.begin(), enters_.end());
    events_.insert(events_.end(), stays_.begin(), stays_.end());
    previous_.swap(current_);
    current_.clear();
    return events_;
}

void ContactTracker::drop(ContactId id) {
    // Without its old pairs the side gets no exit; erasing keeps the rest sorted for the next
    // walk.
    drop_from(previous_, id);
    drop_from(current_, id);
}

}  // namespace platform::detail
