#pragma once

// The build list and scene loading.
//
// The build list names the scenes the game can load, by index and name, each with its file.
// load() replaces the current scene at the end of the frame in which it was asked for (or at
// the start of the next frame when asked between frames). load_async() reads the file and
// then holds the new scene until activation is allowed; once allowed, the switch happens at
// the start of a following frame. A scene that fails to load is reported in the log and the
// current scene stays. Objects kept across loads live in the persistent scene.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/result.h"
#include "platform/core/scene.h"

namespace platform {

class Engine;

struct SceneEntry {
    std::string name;
    std::filesystem::path file;
};

class AsyncSceneLoad {
public:
    // 0 until the file is read, 0.9 while held, 1 once the scene is active.
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    bool failed() const { return failed_; }
    bool allow_activation() const { return allow_activation_; }
    void set_allow_activation(bool allow) { allow_activation_ = allow; }

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    bool allow_activation_ = true;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Reads {"scenes": ["Name", ...]} and maps each name to `<folder of file>/<Name>.json`.
    // Fails with a message naming the file and what is wrong; the list stays as it was.
    Status read_build_list(const std::filesystem::path& file);
    void set_build_list(std::vector<SceneEntry> entries);
    const std::vector<SceneEntry>& build_list() const { return build_list_; }
    // -1 when absent.
    int build_index_of(std::string_view name) const;

    void load(std::string_view name);
    void load(int build_index);
    std::shared_ptr<AsyncSceneLoad> load_async(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> load_async(int build_index);

    // Loads at once; for use between frames (the runner, tests).
    Status load_now(std::string_view name_or_index);

    Scene& current() const { return *current_; }
    Scene& persistent() const { return *persistent_; }

    // Step 1 of a frame and the end of a frame.
    void apply_pending();

    // For tests of what waits on a load, as if the disk were slow: while held, asynchronous
    // loads stay unread (progress 0, not done) whatever their activation allows, and any load
    // asked for after one waits behind it. Releasing lets them go at the next apply_pending().
    void hold_async_loads(bool hold) { hold_async_loads_ = hold; }

private:
    struct Pending {
        int build_index = -1;
        std::shared_ptr<AsyncSceneLoad> async;
    };
    Status switch_to(int build_index);
    int resolve(std::string_view name_or_index) const;
    void request(int build_index, std::shared_ptr<AsyncSceneLoad> async, std::string_view asked);

    Engine& engine_;
    std::vector<SceneEntry> build_list_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Pending> pending_;
    bool hold_async_loads_ = false;
};

}  // namespace platform
