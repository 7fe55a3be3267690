// Scene loading: the build list, synchronous and held asynchronous loads, failures.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// Logs its life, so a test sees which scene's objects ran which hooks and when.
class LoadProbe : public Component {
public:
    // Starts both of the probe's life lines, so a log line such as "first destroyed" names the
    // object that wrote it.
    std::string label;
    std::string look_for;  // a tag looked for when created
    // The label line comes before the lookup line. With label "second" and look_for "Player" the
    // log gets "second created" and then "sees Player" or "misses Player". The lookup runs inside
    // the hook, so its answer shows which objects exist at that moment. An empty look_for leaves
    // the second line out.
    void on_create() override {
        engine().log().write(label + " created");
        if (!look_for.empty()) {
            engine().log().write(engine().find_with_tag(look_for) ? "sees " + look_for
                                                                  : "misses " + look_for);
        }
    }
    void on_destroy() override { engine().log().write(label + " destroyed"); }
};

// A namespace-scope constant, so the type and its two fields are registered during static
// initialization, before a test loads a scene that uses them.
const auto registration = register_component<LoadProbe>("LoadProbe")
                              .field("label", &LoadProbe::label)
                              .field("look_for", &LoadProbe::look_for);

// Asks for a load from inside a frame hook, as game code does.
class Loader : public Component {
public:
    // Set by a test and run once, in the loader's next frame hook.
    std::function<void()> action;
    void on_frame() override {
        if (action) {
            // The exchange empties action before the call, so the request is made once and not
            // again in each later frame; the held tests run hundreds of frames. The callable lives
            // in the temporary until it returns.
            std::exchange(action, nullptr)();
        }
    }
};

// Each test starts in scene "First" with an empty log and a loader object that outlives scene
// changes.
class SceneLoading : public ::testing::Test {
protected:
    // The steps depend on their order: load_now finds "First" through the build list, and the
    // loader is created after that load.
    SceneLoading() : log(engine.log()) {
        EXPECT_TRUE(test_support::succeeded(engine.scenes().read_build_list(
            std::string(ARMY_TEST_DATA_DIR) + "/scene_manager/build_list.json")));
        EXPECT_TRUE(test_support::succeeded(engine.scenes().load_now("First")));
        loader = &engine.create_object("loader").add_component<Loader>();
        // Without this the loader would go away with "First", and the tests that use the loader
        // pointer after a load would read a dead object.
        engine.keep_across_loads(loader->object());
        // Drops the lines written while "First" was loading, so a test can compare the whole log
        // with what its own loads wrote.
        log.clear();
    }
    void frame() { engine.run_frame(1.0f / 60.0f); }

    // Declared before log, whose initializer takes engine.log(); members are built in declaration
    // order and destroyed in reverse.
    Engine engine;
    LogRecorder log;
    Loader* loader = nullptr;
};

// Indexes count from 0 in list order: "First" is 0, "Second" is 1 and "Broken" is 2. A name that
// is not listed gives -1 and not an error.
TEST_F(SceneLoading, BuildListGivesIndexAndName) {
    EXPECT_EQ(engine.scenes().current().name(), "First");
    EXPECT_EQ(engine.scenes().current().build_index(), 0);
    EXPECT_EQ(engine.scenes().build_index_of("Broken"), 2);
    EXPECT_EQ(engine.scenes().build_index_of("Missing"), -1);
}

TEST_F(SceneLoading, SyncLoadTakesEffectAtTheEndOfTheFrame) {
    bool old_scene_during_frame = false;
    loader->action = [&] {
        engine.scenes().load(1);
        // Looked up in the same hook, straight after the request. Finding the old root here shows
        // that load() only queues the change.
        old_scene_during_frame = engine.find("First Root") != nullptr;
    };
    frame();
    EXPECT_TRUE(old_scene_during_frame);
    EXPECT_EQ(engine.scenes().current().name(), "Second");
    EXPECT_EQ(engine.scenes().current().build_index(), 1);
    EXPECT_EQ(engine.find("First Root"), nullptr);
    ASSERT_NE(engine.find("Second Root/Child"), nullptr);
    // Two ways to name one object, by its id in the scene and by its path from the root, must
    // agree.
    EXPECT_EQ(engine.find("#2"), engine.find("Second Root/Child"));
    // The old scene is gone before the new one's first hook runs, and that hook already sees
    // the objects that come later in the file.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"first destroyed", "second created",
                                                     "sees Player", "later created",
                                                     "scene \"Second\" loaded (build index 1)"}));
    // Objects kept across loads survive.
    EXPECT_EQ(engine.find("loader"), &loader->object());
}

// With activation refused the load gets as far as 0.9 and waits there. The last tenth stands for
// the switch itself, which takes one frame once it is allowed.
TEST_F(SceneLoading, AsyncLoadIsHeldUntilAllowed) {
    std::shared_ptr<AsyncSceneLoad> op;
    loader->action = [&] {
        op = engine.scenes().load_async("Second");
        // Refused in the hook that asked for the load, before the frame ends, so the scene cannot
        // switch in between.
        op->set_allow_activation(false);
    };
    for (int i = 0; i < 6 * 60; ++i) {  // held for 6 s
        frame();
    }
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->is_done());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(engine.scenes().current().name(), "First");
    EXPECT_FALSE(log.contains("second created"));

    op->set_allow_activation(true);
    frame();
    EXPECT_TRUE(op->is_done());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.scenes().current().name(), "Second");
}

// This hold differs from refusing activation: progress stays at 0.0 and not 0.9, although
// allow_activation() is true. The synchronous load asked for second has to wait behind it, so
// requests keep their order.
TEST_F(SceneLoading, AHeldAsyncLoadStaysUnreadEvenWhenAllowedAndKeepsLaterLoadsWaiting) {
    std::shared_ptr<AsyncSceneLoad> op;
    engine.scenes().hold_async_loads(true);
    loader->action = [&] {
        op = engine.scenes().load_async("Second");
        engine.scenes().load("First");
    };
    for (int i = 0; i < 10 * 60; ++i) {
        frame();
    }
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->allow_activation());
    EXPECT_FALSE(op->is_done());
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    EXPECT_EQ(engine.scenes().current().name(), "First");
    EXPECT_FALSE(log.contains("second created"));

    engine.scenes().hold_async_loads(false);
    // One frame works through both waiting requests, "Second" and then "First". The current scene
    // is "First" before and after, so the "second created" line is what proves that "Second" was
    // really loaded in between.
    frame();
    EXPECT_TRUE(op->is_done());
    EXPECT_TRUE(log.contains("second created"));
    EXPECT_EQ(engine.scenes().current().name(), "First") << "the later load came after it";
}

// A load that fails must leave the running scene as it was, with its objects still there and its
// name still current.
TEST_F(SceneLoading, AFailedLoadKeepsTheCurrentSceneAndSaysWhy) {
    loader->action = [&] { engine.scenes().load("Broken"); };
    frame();
    EXPECT_EQ(engine.scenes().current().name(), "First");
    EXPECT_NE(engine.find("First Root"), nullptr);
    EXPECT_EQ(engine.find("Half"), nullptr);
    const auto lines = log.lines();
    // A single line also shows that the old scene was not torn down, since its probe would have
    // added "first destroyed".
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("scene \"Broken\" failed to load: ")) << lines[0];
    EXPECT_NE(lines[0].find("NoSuchComponent"), std::string::npos) << lines[0];
}

// A scene asked for by name is quoted in the message and one asked for by index is not. Neither
// request changes the scene.
TEST_F(SceneLoading, UnknownScenesAreReportedAndIgnored) {
    loader->action = [&] {
        engine.scenes().load("Nowhere");
        engine.scenes().load(7);
    };
    frame();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"scene \"Nowhere\" is not in the build list",
                                                     "scene 7 is not in the build list"}));
    EXPECT_EQ(engine.scenes().current().name(), "First");
    // The text "9" is reported without quotes, as an index is, so load_now takes a string of
    // digits as a build index.
    const Status loaded = engine.scenes().load_now("9");
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), "scene 9 is not in the build list");
}

// Each message must hold the reason and the file's path, and stay on one line.
TEST(BuildList, BadFilesAreRejectedWithTheReason) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "army_build_list_test";
    std::filesystem::create_directories(dir);
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{\"scenes\": []}", "at least one name"},
        {"{\"scenes\": [\"../escape\"]}", "not a plain file name"},
        {"{\"scenes\": [3]}", "must be strings"},
        {"{\"scenes\": [\"A\"", "invalid JSON"},
        {"{\"levels\": [\"A\"]}", "expected {\"scenes\""},
        {"{\"scenes\": [\"A\"],\n \"scenes\": [\"B\"]}", "key \"scenes\" appears twice"},
        {"{\"scenes\": [\"A\", \"A\"]}", "scenes[1]: scene name \"A\" appears twice"},
        {"{\"scenes\": [\"A\",\n \"B\" \"C\"]}", "build_list.json:2:8: invalid JSON: "},
        {"{\"scenes\": [\"A\\n/B\"]}", "scene name \"A\\u000a/B\" is not a plain file name"},
    };
    for (const auto& c : cases) {
        const auto file = dir / "build_list.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read. Opening it again replaces the previous case's text.
        std::ofstream(file) << c.text;
        Engine engine;
        const std::string error = test_support::error_of(engine.scenes().read_build_list(file));
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

// 80,000 nested arrays would exhaust the stack of a parser that recursed without a limit; the
// reader has to stop at its depth limit and report the position.
TEST(BuildList, DeepNestingIsRefusedNotWalked) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "army_build_list_deep.json";
    std::ofstream(file) << "{\"scenes\": [" << std::string(80000, '[') << std::string(80000, ']')
                        << "]}";
    Engine engine;
    const std::string error = test_support::error_of(engine.scenes().read_build_list(file));
    EXPECT_NE(error.find("army_build_list_deep.json:1:"), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace platform
