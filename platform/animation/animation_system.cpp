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
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || ch == '_' || ch == '-' || ch == '.' || ch == ' ';
}

// The text of content/FOLDER/NAME.json, or "" with `error` set.
std::string read_content(const std::filesystem::path& content_dir, const char* folder,
                         std::string_view name, std::string& error, std::filesystem::path& file) {
    file = content_dir / folder / (std::string(name) + ".json");
    std::ifstream in(file);
    if (!in) {
        error = "no file " + file.string();
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string check_content_name(std::string_view name) {
    if (name.empty()) {
        return "the name is empty";
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." ||
            !std::all_of(part.begin(), part.end(), name_char)) {
            return "\"" + std::string(name) +
                   "\" is not a content name (letters, digits, _ - . and spaces, in folders "
                   "joined by /)";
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

std::shared_ptr<const AnimationClip> AnimationSystem::clip(std::string_view name,
                                                           std::string& error) {
    if (const auto it = clips_.find(name); it != clips_.end()) {
        error = it->second.error;
        return it->second.value;
    }
    Cached<AnimationClip> cached;
    if (std::string problem = check_content_name(name); !problem.empty()) {
        cached.error = "clip " + problem;
    } else {
        std::filesystem::path file;
        const std::string text =
            read_content(engine_.content_dir(), "animations", name, cached.error, file);
        if (cached.error.empty()) {
            auto parsed = AnimationClip::parse(text, std::string(name), file.string());
            if (parsed) {
                cached.value = std::move(parsed).value();
            } else {
                cached.error = "clip " + parsed.error();
            }
        } else {
            cached.error = "clip \"" + std::string(name) + "\": " + cached.error;
        }
    }
    error = cached.error;
    auto value = cached.value;
    clips_.emplace(std::string(name), std::move(cached));
    return value;
}

std::shared_ptr<const AnimatorController> AnimationSystem::controller(std::string_view name,
                                                                      std::string& error) {
    if (const auto it = controllers_.find(name); it != controllers_.end()) {
        error = it->second.error;
        return it->second.value;
    }
    Cached<AnimatorController> cached;
    if (std::string problem = check_content_name(name); !problem.empty()) {
        cached.error = "controller " + problem;
    } else {
        std::filesystem::path file;
        const std::string text =
            read_content(engine_.content_dir(), "animators", name, cached.error, file);
        if (cached.error.empty()) {
            auto parsed = AnimatorController::parse(text, std::string(name), *this, file.string());
            if (parsed) {
                cached.value = std::move(parsed).value();
            } else {
                cached.error = "controller " + parsed.error();
            }
        } else {
            cached.error = "controller \"" + std::string(name) + "\": " + cached.error;
        }
    }
    error = cached.error;
    auto value = cached.value;
    controllers_.emplace(std::string(name), std::move(cached));
    return value;
}

void AnimationSystem::add_clip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        return;
    }
    const std::string name = clip->name;
    clips_.insert_or_assign(name, Cached<AnimationClip>{std::move(clip), {}});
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
    for (std::size_t i = 0; i < count; ++i) {
        T* c = list[i].get();
        if (c == nullptr || !c->is_active_and_enabled()) {
            if (c != nullptr) {
                c->listed_ = false;
            }
            list[i] = nullptr;
            dropped = true;
            continue;
        }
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
    const float step = engine.time().delta();
    advance_all(animations_, step);
    advance_all(animators_, step);
}

AnimationSystem& install_animation(Engine& engine) {
    if (engine.system<AnimationSystem>() != nullptr) {
        throw std::logic_error("install_animation: this engine already has animation");
    }
    return engine.add_system(std::make_unique<AnimationSystem>(engine));
}

}  // namespace platform
