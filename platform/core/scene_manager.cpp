/*
 * Keeps the list of loadable scenes and replaces the current scene with one of them. Requests by
 * name or index are checked against the list at once and queued; apply_pending() works through the
 * queue in order and passes each index to switch_to(), which builds the next scene aside and swaps
 * it in only after its file has loaded. load_now() skips the queue and returns the outcome,
 * whereas queued loads report it through the log and, when asynchronous, through the shared
 * AsyncSceneLoad.
 */
#include "platform/core/scene_manager.h"

#include <charconv>

#include "platform/core/detail/content_json.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"

namespace platform {

// Build index -1 marks a scene that did not come from the build list. The empty one gives
// current() something to return before the first load.
SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      current_(std::make_unique<Scene>("", -1)),
      persistent_(std::make_unique<Scene>("(kept across loads)", -1)) {}

SceneManager::~SceneManager() = default;

Status SceneManager::read_build_list(const std::filesystem::path& file) {
    const std::string label = file.string();
    return detail::guard_content(label, [&] {
        const detail::JsonDocument doc = detail::require(detail::read_json_file(file, label));
        const detail::JsonNode& root = doc.root();
        const detail::JsonNode* scenes = root.find("scenes");
        if (!root.is_object() || scenes == nullptr || !scenes->is_array() || scenes->empty()) {
            detail::fail(label, "",
                         "expected {\"scenes\": [\"Name\", ...]} with at least one name");
        }
        detail::require(detail::check_keys(
            root, {detail::JsonKey{"scenes", detail::JsonType::kArray, true}}, label, ""));
        std::vector<SceneEntry> entries;
        for (std::size_t i = 0; i < scenes->size(); ++i) {
            const detail::JsonNode& item = (*scenes)[i];
            const std::string where = "scenes[" + std::to_string(i) + "]";
            if (!item.is_string()) {
                detail::fail(label, where, "scene names must be strings, found " + item.describe());
            }
            std::string name(item.text());
            // The name becomes a file name in the list's own folder: "Dock" in data/scenes.json
            // maps to data/Dock.json. A separator would lead to another folder.
            if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
                name.find('\0') != std::string::npos || name == "." || name == "..") {
                detail::fail(
                    label, where,
                    "scene name " + detail::quoted_text(name) + " is not a plain file name");
            }
            // build_index_of() returns the first match, so a second entry of the same name could
            // not be reached by name.
            for (const SceneEntry& earlier : entries) {
                if (earlier.name == name) {
                    detail::fail(label, where,
                                 "scene name " + detail::quoted_text(name) + " appears twice");
                }
            }
            std::filesystem::path scene_file = file.parent_path() / (name + ".json");
            entries.push_back(SceneEntry{std::move(name), std::move(scene_file)});
        }
        set_build_list(std::move(entries));
    });
}

void SceneManager::set_build_list(std::vector<SceneEntry> entries) {
    build_list_ = std::move(entries);
}

int SceneManager::build_index_of(std::string_view name) const {
    for (std::size_t i = 0; i < build_list_.size(); ++i) {
        if (build_list_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Only text that is a number from end to end counts as an index. With four scenes, "2" gives 2,
// "7" gives -1 without being tried as a name, and "2b" is looked up as a name.
int SceneManager::resolve(std::string_view name_or_index) const {
    int index = -1;
    const auto* first = name_or_index.data();
    const auto* last = first + name_or_index.size();
    const auto result = std::from_chars(first, last, index);
    if (result.ec == std::errc{} && result.ptr == last) {
        return index >= 0 && index < static_cast<int>(build_list_.size()) ? index : -1;
    }
    return build_index_of(name_or_index);
}

// An unknown name arrives as -1 and fails the same range test as a bad index. An asynchronous
// handle is then finished on the spot, so a caller polling is_done() does not wait for a load that
// was never queued.
void SceneManager::request(int build_index, std::shared_ptr<AsyncSceneLoad> async,
                           std::string_view asked) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        engine_.log().write("scene " + std::string(asked) + " is not in the build list");
        if (async) {
            async->failed_ = true;
            async->done_ = true;
        }
        return;
    }
    pending_.push_back(Pending{build_index, std::move(async)});
}

void SceneManager::load(std::string_view name) {
    request(build_index_of(name), nullptr, detail::quoted_text(name));
}

void SceneManager::load(int build_index) {
    request(build_index, nullptr, std::to_string(build_index));
}

std::shared_ptr<AsyncSceneLoad> SceneManager::load_async(std::string_view name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    request(build_index_of(name), op, detail::quoted_text(name));
    return op;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::load_async(int build_index) {
    auto op = std::make_shared<AsyncSceneLoad>();
    request(build_index, op, std::to_string(build_index));
    return op;
}

Status SceneManager::load_now(std::string_view name_or_index) {
    const int index = resolve(name_or_index);
    if (index < 0) {
        return make_error("scene " + detail::shown(name_or_index) + " is not in the build list");
    }
    return switch_to(index);
}

void SceneManager::apply_pending() {
    while (!pending_.empty()) {
        Pending& front = pending_.front();
        if (front.async && hold_async_loads_) {
            return;
        }
        // The file is still unread here; switch_to() reads it once activation is allowed.
        if (front.async && !front.async->allow_activation_) {
            front.async->progress_ = 0.9f;
            return;  // held: later requests wait behind it
        }
        // The request leaves the queue before the switch because hooks run by switch_to() may call
        // load(), and growing pending_ would invalidate front. This loop then picks up the new
        // request in the same call.
        Pending p = std::move(front);
        pending_.erase(pending_.begin());
        const Status status = switch_to(p.build_index);
        if (p.async) {
            p.async->failed_ = !status.ok();
            p.async->progress_ = 1.0f;
            p.async->done_ = true;
        }
    }
}

Status SceneManager::switch_to(int build_index) {
    const SceneEntry& entry = build_list_[static_cast<std::size_t>(build_index)];
    auto next = std::make_unique<Scene>(entry.name, build_index);
    // The callback moves next into current_ while the loader is still working on the scene, so the
    // loader needs a reference to the object itself.
    Scene& next_ref = *next;
    Status status = load_scene_file(engine_, next_ref, entry.file, [&] {
        // The old scene is announced while its objects still exist, then emptied, and freed by the
        // assignment.
        engine_.notify_scene_unloading(*current_);
        detail::EngineAccess::destroy_scene_objects(engine_, *current_);
        current_ = std::move(next);
    });
    if (!status) {
        engine_.log().write("scene \"" + entry.name + "\" failed to load: " + status.error());
        return status;
    }
    engine_.log().write("scene \"" + entry.name + "\" loaded (build index " +
                        std::to_string(build_index) + ")");
    return {};
}

}  // namespace platform
