/*
 * Loads clips and controllers by name and advances the enabled Animation and Animator components.
 * clip() and controller() look in their caches first, and on a miss check the name, read the JSON
 * file under the content directory, parse it and store the outcome. Components join through add(),
 * and animate() walks both lists, dropping those that are destroyed or disabled. Each listed
 * component carries a listed_ flag that has to agree with its place in the list.
 */
#include "platform/animation/animation_system.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"

namespace platform {

namespace {

bool name_char(char ch) {
    // std::isalnum() is undefined for negative values, which a plain char can have for bytes
    // outside ASCII.
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || ch == '_' || ch == '-' || ch == '.' || ch == ' ';
}

std::filesystem::path content_file(const std::filesystem::path& content_dir, const char* folder,
                                   std::string_view name) {
    return content_dir / folder / (std::string(name) + ".json");
}

Result<std::string> read_content(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return make_error("no file " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Status check_content_name(std::string_view name) {
    if (name.empty()) {
        return make_error("the name is empty");
    }
    std::size_t start = 0;
    // The comparison includes the end, so that a trailing slash is seen: for "a/", start becomes
    // 2, equal to the size, and the empty part there is refused. After a normal last part, start
    // is one past the size and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view part = name.substr(start, end - start);
        // "." and ".." need their own test because name_char() allows dots; with them a name could
        // lead out of its content folder.
        if (part.empty() || part == "." || part == ".." ||
            !std::all_of(part.begin(), part.end(), name_char)) {
            return make_error("\"" + std::string(name) +
                              "\" is not a content name (letters, digits, _ - . and spaces, in "
                              "folders joined by /)");
        }
        start = end + 1;
    }
    return {};
}

AnimationSystem& AnimationSystem::of(Engine& engine) {
    if (AnimationSystem* a = engine.system<AnimationSystem>()) {
        return *a;
    }
    throw std::logic_error(
        "this engine has no animation: install_animation(engine) was not called");
}

Result<std::shared_ptr<const AnimationClip>> AnimationSystem::clip(std::string_view name) {
    if (const auto it = clips_.find(name); it != clips_.end()) {
        return it->second;
    }
    const auto read = [&]() -> Result<std::shared_ptr<const AnimationClip>> {
        if (const Status checked = check_content_name(name); !checked) {
            return make_error("clip " + checked.error());
        }
        const std::filesystem::path file = content_file(engine_.content_dir(), "animations", name);
        const Result<std::string> text = read_content(file);
        if (!text) {
            return make_error("clip \"" + std::string(name) + "\": " + text.error());
        }
        auto parsed = AnimationClip::parse(text.value(), std::string(name), file.string());
        if (!parsed) {
            return make_error("clip " + parsed.error());
        }
        return std::shared_ptr<const AnimationClip>(std::move(parsed).value());
    };
    // A failure is stored like a clip. Later requests for the name get the same error without
    // reading the file again, until add_clip() puts a clip in its place.
    return clips_.emplace(std::string(name), read()).first->second;
}

Result<std::shared_ptr<const AnimatorController>> AnimationSystem::controller(
    std::string_view name) {
    if (const auto it = controllers_.find(name); it != controllers_.end()) {
        return it->second;
    }
    const auto read = [&]() -> Result<std::shared_ptr<const AnimatorController>> {
        if (const Status checked = check_content_name(name); !checked) {
            return make_error("controller " + checked.error());
        }
        const std::filesystem::path file = content_file(engine_.content_dir(), "animators", name);
        const Result<std::string> text = read_content(file);
        if (!text) {
            return make_error("controller \"" + std::string(name) + "\": " + text.error());
        }
        auto parsed =
            AnimatorController::parse(text.value(), std::string(name), *this, file.string());
        if (!parsed) {
            return make_error("controller " + parsed.error());
        }
        return std::shared_ptr<const AnimatorController>(std::move(parsed).value());
    };
    // Failures are kept here too, so a controller's file is read at most once for each name while
    // its entry stays.
    return controllers_.emplace(std::string(name), read()).first->second;
}

void AnimationSystem::add_clip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        return;
    }
    // Copied out first, since the pointer is moved from in the next statement. insert_or_assign()
    // then replaces an earlier entry, a stored error included, where emplace() would keep it.
    const std::string name = clip->name;
    clips_.insert_or_assign(name, Result<std::shared_ptr<const AnimationClip>>(std::move(clip)));
}

void AnimationSystem::add(Animation& animation) {
    animations_.emplace_back(&animation);
}

void AnimationSystem::add(Animator& animator) {
    animators_.emplace_back(&animator);
}

template <typename T>
void AnimationSystem::advance_all(std::vector<Handle<T>>& list, float step) {
    // Components enabled by an event join at the end and advance from the next frame.
    const std::size_t count = list.size();
    bool dropped = false;
    // Goes by index because advance() can run events that enable components, and their add() may
    // reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        T* c = list[i].get();
        if (c == nullptr || !c->is_active_and_enabled()) {
            if (c != nullptr) {
                // Lets on_enable() add the component again. With the flag left set, a component
                // enabled later would not get back on the list.
                c->listed_ = false;
            }
            // The slot is emptied, not erased, so that the indexes up to `count` stay valid; the
            // empty ones are removed after the loop.
            list[i] = nullptr;
            dropped = true;
            continue;
        }
        // Reported against the component that threw, and the rest of the list still advances this
        // frame.
        try {
            c->advance(step);
        } catch (const std::exception& e) {
            detail::EngineAccess::report_exception(engine_, c, "animate", e.what());
        }
    }
    if (dropped) {
        std::erase_if(list, [](const Handle<T>& h) { return h == Handle<T>(); });
    }
}

void AnimationSystem::animate(Engine& engine) {
    // Both lists advance by the same step, Animations before Animators.
    const float step = engine.time().delta();
    advance_all(animations_, step);
    advance_all(animators_, step);
}

// Has to run before an Animation is created: its on_create() calls AnimationSystem::of(), which
// throws when the engine has no such system.
AnimationSystem& install_animation(Engine& engine) {
    if (engine.system<AnimationSystem>() != nullptr) {
        throw std::logic_error("install_animation: this engine already has animation");
    }
    return engine.add_system(std::make_unique<AnimationSystem>(engine));
}

}  // namespace platform
