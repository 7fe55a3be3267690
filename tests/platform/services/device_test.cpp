// The device: memory from /proc/meminfo, vibration, quitting and the low-memory warning.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "tests/support/case_name.h"

namespace platform {
namespace {

// Checks the device service and how services are installed on an engine. A table drives the
// meminfo parser on its own, with no engine. The fixture's tests install the services with fixed
// memory figures, act through Device::of(engine), and read the effects back from the device, from
// callbacks and from the recorded log. Each test builds its own engine, so counts and listeners
// start afresh.
struct MeminfoCase {
    const char* name;
    const char* text;
    std::optional<int> megabytes;
    const char* error;
};

class Meminfo : public ::testing::TestWithParam<MeminfoCase> {};

TEST_P(Meminfo, ReadsMemTotal) {
    const MeminfoCase& c = GetParam();
    const Result<int> mb = parse_meminfo_total_mb(c.text);
    // A failed parse becomes nullopt, so one comparison covers both outcomes and value() is read
    // only from a good result.
    EXPECT_EQ(mb.ok() ? std::optional<int>(mb.value()) : std::nullopt, c.megabytes);
    const std::string error = mb.ok() ? std::string() : mb.error();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

// The kB figure is divided by 1024 and the fraction dropped: 16318908 / 1024 is 15936.4, giving
// 15936. 1023 kB gives 0, which is still a successful read.
INSTANTIATE_TEST_SUITE_P(
    Table, Meminfo,
    ::testing::Values(
        MeminfoCase{"first_line", "MemTotal:       16318908 kB\nMemFree:         1000 kB\n", 15936,
                    ""},
        MeminfoCase{"second_line", "MemFree: 5 kB\nMemTotal: 2097152 kB", 2048, ""},
        MeminfoCase{"under_a_megabyte", "MemTotal: 1023 kB\n", 0, ""},
        MeminfoCase{"no_total", "MemFree: 5 kB\n", std::nullopt, "no MemTotal line"},
        MeminfoCase{"not_a_number", "MemTotal: lots kB\n", std::nullopt, "not a number of kB"},
        MeminfoCase{"not_kb", "MemTotal: 2048 MB\n", std::nullopt, "not a number of kB"}),
    test_support::CaseName{});

class DeviceServices : public ::testing::Test {
protected:
    DeviceServices() : log(engine.log()) {
        ServiceSettings settings;
        settings.device.system_memory_mb = 3000;
        settings.device.graphics_memory_mb = 512;
        install_services(engine, settings);
    }
    Device& device() { return Device::of(engine); }

    // Declared before log, which is built from engine.log() and must be destroyed first.
    Engine engine;
    LogRecorder log;
};

TEST_F(DeviceServices, MemoryComesFromTheSettingsAndCanBeSet) {
    EXPECT_EQ(device().system_memory_mb(), 3000);
    EXPECT_EQ(device().graphics_memory_mb(), 512);
    device().set_system_memory_mb(6145);
    device().set_graphics_memory_mb(2048);
    EXPECT_EQ(device().system_memory_mb(), 6145);
    EXPECT_EQ(device().graphics_memory_mb(), 2048);
}

TEST(DeviceMemory, WithoutASettingItIsReadFromTheSystem) {
    Engine engine;
    install_services(engine);
    // The figure depends on the machine running the test, so only its sign can be checked.
    EXPECT_GT(Device::of(engine).system_memory_mb(), 0);
}

TEST_F(DeviceServices, VibrationIsALogLineAndACallOfTheVibratorOnceOneIsSet) {
    device().vibrate();
    int felt = 0;
    device().set_vibrator([&felt] { ++felt; });
    device().vibrate();
    device().vibrate();
    EXPECT_EQ(log.count("vibrate"), 3u);
    EXPECT_EQ(device().vibration_count(), 3);
    // The first vibration came before the vibrator was set, so it is logged and counted but not
    // felt: 3 against 2.
    EXPECT_EQ(felt, 2);
}

TEST_F(DeviceServices, QuitIsRequestedOnce) {
    EXPECT_FALSE(device().quit_requested());
    device().request_quit();
    device().request_quit();
    EXPECT_TRUE(device().quit_requested());
    EXPECT_EQ(log.count("quit requested"), 1u);
}

class Listener : public Component {};

TEST_F(DeviceServices, LowMemoryCallsEveryListenerWhileItsOwnerLives) {
    SceneObject& a = engine.create_object("a");
    SceneObject& b = engine.create_object("b");
    Component& owner_a = a.add_component<Listener>();
    Component& owner_b = b.add_component<Listener>();
    std::string calls;
    device().add_low_memory_listener([&] { calls += "a"; }, &owner_a);
    device().add_low_memory_listener([&] { calls += "b"; }, &owner_b);
    // This listener has no owner, so it lasts until it is removed by its id.
    const Device::ListenerId free = device().add_low_memory_listener([&] { calls += "f"; });
    device().notify_low_memory();
    EXPECT_EQ(calls, "abf");

    // Destroying the object takes its component, the owner, with it, so the next warning skips
    // that listener without a remove call. The string keeps growing: "abf", then "bf", then "b".
    engine.destroy_immediate(a);
    device().notify_low_memory();
    EXPECT_EQ(calls, "abfbf");

    device().remove_low_memory_listener(free);
    device().notify_low_memory();
    EXPECT_EQ(calls, "abfbfb");
}

TEST_F(DeviceServices, AThrowingListenerIsLoggedAndTheRestStillRun) {
    SceneObject& a = engine.create_object("a");
    Component& owner = a.add_component<Listener>();
    bool second = false;
    // Registered first, so the second listener runs only if the notification carries on past the
    // exception.
    device().add_low_memory_listener([] { throw std::runtime_error("boom"); }, &owner);
    device().add_low_memory_listener([&] { second = true; });
    device().notify_low_memory();
    EXPECT_TRUE(second);
    // The recorder is built before the services are installed, so a line logged by installing them
    // or creating the object would also break this count.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("low-memory listener on a: boom"), std::string::npos);
}

TEST(Services, AreInstalledOnce) {
    Engine engine;
    EXPECT_THROW(Services::of(engine), std::logic_error);
    install_services(engine);
    EXPECT_THROW(install_services(engine), std::logic_error);
}

// Before installation find() returns nullptr where of() throws; afterwards both give the same
// instance.
TEST(Services, FindGivesNullptrUntilInstalledAndThenWhatOfGives) {
    Engine engine;
    EXPECT_EQ(Services::find(engine), nullptr);
    EXPECT_EQ(VideoPlayer::find(engine), nullptr);
    EXPECT_EQ(AdaptivePerformance::find(engine), nullptr);
    Services& services = install_services(engine);
    EXPECT_EQ(Services::find(engine), &services);
    EXPECT_EQ(VideoPlayer::find(engine), &VideoPlayer::of(engine));
    EXPECT_EQ(AdaptivePerformance::find(engine), &AdaptivePerformance::of(engine));
}

}  // namespace
}  // namespace platform
