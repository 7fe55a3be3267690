#include "app/desktop_start.h"

#include <SDL.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/frame_window.h"
#include "app/runner/script_commands.h"
#include "app/runner/script_recorder.h"
#include "app/runner/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/desktop/audio/openal_audio_backend.h"
#include "platform/desktop/desktop_performance_backend.h"
#include "platform/desktop/desktop_presenter.h"
#include "platform/desktop/input/desktop_input.h"
#include "platform/desktop/window/desktop_window.h"
#include "platform/services/services.h"
#include "platform/store/store_location.h"

namespace platform {

namespace {

// A gamepad's rumble for one vibration of the device.
constexpr double kRumbleSeconds = 0.25;

// The window resized as a player does it, out of full screen first; the game sees the new size
// from the next frame on. A run without a window says so and goes on.
const bool window_command_registration = ScriptCommands::global().add(
    "window",
    {"WIDTH HEIGHT", 2, 2, [](ScriptRunner& runner, const std::vector<std::string>& args) {
         const std::int64_t width = ScriptRunner::count_argument(args[0]);
         const std::int64_t height = ScriptRunner::count_argument(args[1]);
         if (width < 1 || height < 1 || width > Screen::kMaxResolution ||
             height > Screen::kMaxResolution) {
             throw ScriptError("window: a size of 1 to " + std::to_string(Screen::kMaxResolution) +
                               " pixels, found " + args[0] + " x " + args[1]);
         }
         auto* presenter = runner.engine().system<DesktopPresenter>();
         if (presenter == nullptr) {
             runner.print("window " + args[0] + " " + args[1] + ": headless, no window");
             return;
         }
         presenter->resize_window(static_cast<int>(width), static_cast<int>(height));
         runner.print("window " + args[0] + " " + args[1]);
     }});

// The window's events into the input sink. Mouse positions come in the window's own units and
// the UI wants the Screen's pixels, which differ when the game renders at a size of its own
// (the frame is stretched over the whole window), so they are scaled on the way. Once a
// frame's events are handled the sink queues its actions for the next frame; the recorder is
// told the frame is done before any of them, so it writes each change before the frame that
// samples it. Pointer events reach the UI as they come, between frames, and are written there,
// each after the screen's size it was scaled to.
class InputEvents : public EventSink {
public:
    InputEvents(Engine& engine, DesktopWindow& window, ScriptRecorder* recorder)
        : engine_(engine), window_(window), input_(engine), recorder_(recorder) {
        window_.add_event_sink(*this);
        if (recorder_ != nullptr) {
            record_screen();
            input_.set_key_observer([this](Key key, bool down) { recorder_->key(key, down); });
            input_.set_axis_observer(
                [this](Axis axis, float value) { recorder_->axis(axis, value); });
            input_.set_pointer_observer([this](PointerPhase phase, int pointer, Vec2 at) {
                record_screen();
                recorder_->pointer(phase, pointer, at);
            });
        }
    }
    ~InputEvents() override { window_.remove_event_sink(*this); }
    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    DesktopInput& input() { return input_; }

    void events_begin() override {
        if (recorder_ != nullptr) {
            recorder_->frame_done();
        }
        const Screen& screen = Screen::of(engine_);
        input_.set_window_size(screen.width(), screen.height());
    }

    bool handle_event(const SDL_Event& event) override {
        SDL_Event scaled = event;
        const auto scale = [&](Sint32& x, Sint32& y) {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(window_.sdl_window(), &w, &h);
            const Screen& screen = Screen::of(engine_);
            if (w > 0 && h > 0) {
                x = static_cast<Sint32>(static_cast<long long>(x) * screen.width() / w);
                y = static_cast<Sint32>(static_cast<long long>(y) * screen.height() / h);
            }
        };
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
            scale(scaled.button.x, scaled.button.y);
        } else if (event.type == SDL_MOUSEMOTION) {
            scale(scaled.motion.x, scaled.motion.y);
        } else if (event.type == SDL_MOUSEWHEEL) {
            scale(scaled.wheel.mouseX, scaled.wheel.mouseY);
        }
        return input_.handle(scaled);
    }

    void events_end() override {
        if (recorder_ != nullptr) {
            record_screen();
        }
        input_.update();
        // Closing the window ends the run as the game's own quit would, scripted runs too.
        if (window_.quit_requested()) {
            Device::of(engine_).request_quit();
        }
    }

private:
    void record_screen() {
        const Screen& screen = Screen::of(engine_);
        recorder_->screen(screen.width(), screen.height());
    }

    Engine& engine_;
    DesktopWindow& window_;
    DesktopInput input_;
    ScriptRecorder* recorder_;
};

// The window as the run's frame loop sees it.
class LoopWindow final : public FrameWindow {
public:
    explicit LoopWindow(DesktopWindow& window) : window_(window) {}
    void present() override { window_.swap(); }
    void handle_events() override { window_.poll_events(); }
    bool set_vsync(bool on) override { return window_.set_vsync(on); }

private:
    DesktopWindow& window_;
};

std::string number_word(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return {text, written.ptr};
}

// The options of a recorded run's replay beyond seed, frame rate, data folder and scene: the ad
// simulator's, where they are not the runner's defaults. A window waits for the player to close
// ads, and so must the replay.
std::vector<std::string> replay_options(const GameRunOptions& options, bool offscreen) {
    const GameRunOptions defaults;
    std::vector<std::string> words;
    const struct {
        const char* option;
        double value;
        double default_value;
    } numbers[] = {{"--ads-latency", options.ads_latency, defaults.ads_latency},
                   {"--ads-fill", options.ads_fill, defaults.ads_fill},
                   {"--ads-show-seconds", options.ads_show_seconds, defaults.ads_show_seconds}};
    for (const auto& number : numbers) {
        if (number.value != number.default_value) {
            words.emplace_back(number.option);
            words.push_back(number_word(number.value));
        }
    }
    if (options.ads_wait_for_close || !offscreen) {
        words.emplace_back("--ads-wait-for-close");
    }
    return words;
}

}  // namespace

bool desktop_display_available() {
    return display_available();
}

int run_desktop(GameRunOptions options, bool offscreen, std::ostream& out, std::ostream& err,
                const std::filesystem::path& record) {
    WindowSettings settings;
    settings.driver = offscreen ? VideoDriver::kOffscreen : VideoDriver::kDefault;
    Result<std::unique_ptr<DesktopWindow>> opened = DesktopWindow::open(settings);
    if (!opened) {
        err << "army-transport: " << opened.error() << '\n';
        return 2;
    }
    std::unique_ptr<DesktopWindow> window = std::move(opened).value();
    // A pad on the desk must not change what an offscreen run does.
    const bool controllers = !offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!offscreen && !controllers) {
        err << "army-transport: no game controllers: " << SDL_GetError() << '\n';
    }

    std::optional<ScriptRecorder> recorder;
    if (!record.empty()) {
        RecordingHeader header;
        header.seed = options.seed;
        header.data_dir = options.data_dir.empty() ? default_data_dir() : options.data_dir;
        header.scene = options.scene;
        header.fps = options.fps;
        header.options = replay_options(options, offscreen);
        recorder.emplace(header);
    }

    DesktopWindow* shown = window.get();
    LoopWindow loop_window(*shown);
    options.window = &loop_window;
    // A recording replays headless at the fixed step, so the recorded run takes it too.
    options.pace = recorder ? FramePace::kFixedStepInRealTime : FramePace::kRealTime;
    std::unique_ptr<InputEvents> input;
    // The caller's own hooks run after the desktop's.
    const auto configure_runtime = options.configure_runtime;
    options.configure_runtime = [offscreen, configure_runtime](Engine& engine,
                                                               RuntimeSettings& runtime) {
        runtime.services.video_backend = true;
        if (!offscreen) {
            runtime.services.device.headless = false;
            Log* log = &engine.log();
            runtime.audio =
                make_desktop_audio_backend([log](std::string_view line) { log->write(line); });
        }
        if (configure_runtime) {
            configure_runtime(engine, runtime);
        }
    };
    const bool measured_frames = !offscreen && !recorder;
    const auto install_presentation = options.install_presentation;
    options.install_presentation = [&, shown, measured_frames,
                                    install_presentation](Engine& engine) {
        install_desktop_presenter(engine, *shown);
        input = std::make_unique<InputEvents>(engine, *shown, recorder ? &*recorder : nullptr);
        DesktopInput* pads = &input->input();
        Device::of(engine).set_vibrator([pads] { pads->rumble(kRumbleSeconds); });
        if (measured_frames) {
            Services::of(engine).adaptive_performance().set_backend(
                DesktopPerformanceBackend::for_window(*shown));
        }
        if (install_presentation) {
            install_presentation(engine);
        }
    };
    std::string record_error;
    const auto finished = options.finished;
    options.finished = [&, finished](Engine& engine) {
        if (recorder) {
            if (Result<void> written = recorder->write(record); !written) {
                record_error = written.error();
            }
        }
        // The input sink reads the engine's screen and store; it goes with the engine.
        Device::of(engine).set_vibrator({});
        input.reset();
        if (finished) {
            finished(engine);
        }
    };
    if (offscreen) {
        if (!options.seconds && options.script.empty() && !options.keep_running) {
            options.seconds = kDefaultRunSeconds;
        }
    } else {
        const auto keep_running = options.keep_running;
        options.keep_running = [shown, keep_running] {
            return !shown->quit_requested() && (!keep_running || keep_running());
        };
        // Somebody is there to close them.
        options.ads_wait_for_close = true;
    }
    int code = run_game(options, out, err);
    input.reset();
    if (controllers) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (!record_error.empty()) {
        err << "army-transport: " << record_error << '\n';
        code = 2;
    }
    return code;
}

}  // namespace platform
