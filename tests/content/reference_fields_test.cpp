// Every reference a shipped component is given in its scene is set. A registered reference
// field (a handle, or each entry of a list of handles) counts as used, and so must be set in
// the content, unless its registration declares it optional (`optional_field`): the component
// looks before it uses it, or never reads it. The fields are read as the files give them,
// before any hook runs.
//
// Scenes are checked as they ship, every prefab instance with its overrides (a prefab may leave
// a reference for each scene to set, as the vehicles do for the gameplay controller). Prefabs
// no scene or prefab places, made by code while the game runs, are checked on their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"
#include "platform/runtime/runtime.h"
#include "tests/support/status.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContentDir = ARMY_CONTENT_DIR;

void collect_empty(const platform::SceneObject& object, const std::string& where,
                   std::vector<std::string>& out) {
    for (std::size_t i = 0; i < object.component_count(); ++i) {
        const platform::Component& component = object.component(i);
        const platform::ComponentType* type = component.type();
        if (type == nullptr) {
            continue;
        }
        for (const platform::FieldInfo* field : type->all_fields()) {
            if (field->empty_references && !field->optional &&
                field->empty_references(component) > 0) {
                out.push_back(where + ": " + object.path() + ": " + type->name + "." + field->name);
            }
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        collect_empty(object.child(i), where, out);
    }
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> json_files(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += "\n  " + line;
    }
    return out;
}

TEST(ReferenceFields, EveryReferenceAShippedComponentUsesIsSet) {
    std::vector<std::string> empty;
    std::set<std::string> placed;
    const std::regex prefab_key("\"prefab\": *\"([^\"]+)\"");
    const auto note_placed = [&](const fs::path& file) {
        const std::string text = read_text(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), prefab_key);
             it != std::sregex_iterator(); ++it) {
            placed.insert((*it)[1].str());
        }
    };

    std::size_t scenes = 0;
    for (const fs::path& file : json_files(kContentDir / "scenes")) {
        if (file.filename() == "build_list.json") {
            continue;
        }
        note_placed(file);
        platform::Engine engine(platform::EngineConfig{1, kContentDir});
        platform::install_runtime(engine);
        platform::Engine::ActivationHold no_hooks_yet(engine);
        ASSERT_TRUE(test_support::succeeded(
            platform::load_scene_file(engine, engine.scenes().current(), file)));
        const platform::Scene& scene = engine.scenes().current();
        for (std::size_t i = 0; i < scene.root_count(); ++i) {
            collect_empty(scene.root(i), file.filename().string(), empty);
        }
        ++scenes;
    }
    EXPECT_GE(scenes, 6u);

    const fs::path prefabs = kContentDir / "prefabs";
    for (const fs::path& file : json_files(prefabs)) {
        note_placed(file);
    }
    std::size_t alone = 0;
    for (const fs::path& file : json_files(prefabs)) {
        const std::string name = fs::relative(file, kContentDir).generic_string();
        if (placed.count(name) != 0) {
            continue;
        }
        platform::Engine engine(platform::EngineConfig{1, kContentDir});
        platform::install_runtime(engine);
        platform::SceneObject& holder = engine.create_object("Holder");
        holder.set_active(false);
        const platform::Result<platform::SceneObject*> made =
            platform::instantiate_prefab(engine, name, &holder);
        ASSERT_TRUE(test_support::succeeded(made)) << name;
        collect_empty(*made.value(), name, empty);
        ++alone;
    }
    EXPECT_GE(alone, 1u) << "the prefabs only code makes";
    EXPECT_TRUE(empty.empty()) << empty.size() << " references are left empty:" << joined(empty);
}

}  // namespace
