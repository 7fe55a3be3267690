#pragma once

// The voices of a backend by id: ids count up from 1 and are never reused, and a voice stays
// at one address from add() until erase(). Each backend keeps its own Voice type in it; the
// type may be incomplete where the table is declared.

#include <map>
#include <memory>
#include <utility>

#include "platform/audio/audio_backend.h"

namespace platform {

template <typename Voice>
class VoiceTable {
public:
    // A new default voice and its id.
    std::pair<VoiceId, Voice&> add() {
        const VoiceId id = next_++;
        Voice& voice = *voices_.emplace(id, std::make_unique<Voice>()).first->second;
        return {id, voice};
    }
    // An id that no voice will get, for another kind of sound the backend keeps beside its
    // voices (a stream of raw samples), so that ids stay unique across both.
    VoiceId reserve_id() { return next_++; }
    void erase(VoiceId id) { voices_.erase(id); }
    void clear() { voices_.clear(); }

    // nullptr for an id that was never added or is erased.
    Voice* find(VoiceId id) {
        const auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : it->second.get();
    }
    const Voice* find(VoiceId id) const {
        const auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : it->second.get();
    }

    std::size_t size() const { return voices_.size(); }

    // Calls fn(voice) for every voice, in the order of their ids.
    template <typename Fn>
    void for_each(Fn&& fn) {
        for (auto& [id, voice] : voices_) {
            fn(*voice);
        }
    }

private:
    std::map<VoiceId, std::unique_ptr<Voice>> voices_;
    VoiceId next_ = 1;
};

}  // namespace platform
