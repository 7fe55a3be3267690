/*
 * Fills a ScriptCommands table with the commands a scenario script can use to drive a game and
 * check it. Each entry holds a usage text, the fewest and most words it takes, and a function that
 * reads those words through ScriptRunner and then acts on the engine, its store or a scene object
 * found by path. A line that makes no sense throws ScriptError, whereas a game state other than
 * the one wanted is reported through runner.expect. The log expectations share the runner's log
 * cursor, so their order in a script matters. Functions index their words without testing the
 * count and rely on the limits registered with them.
 */
#include "app/runner/builtin_commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/field_commands.h"
#include "app/runner/script_commands.h"
#include "app/runner/script_runner.h"
#include "platform/core/component_registry.h"
#include "platform/core/controls.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/services/screen.h"
#include "platform/ui/device_pointer.h"
#include "platform/ui/focus_navigator.h"

namespace platform {

namespace {

using Args = std::vector<std::string>;

// How many recent log lines a failed `expect log` shows.
constexpr std::size_t kLogLinesShown = 8;

// Puts the text between quotes for messages. Quotes within it are not escaped, so the result is
// meant for reading and not as a script word.
std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The tolerance is relative, a millionth of the larger magnitude. 1000 and 1000.0005 are near, as
// they differ by 0.0005 and about 0.001 is allowed. Next to zero it shrinks away: 0 and 1e-9 are
// not near, so an expected 0 has to be met exactly. The equality test comes first for equal
// infinities, whose difference is not a number.
bool near(double found, double expected) {
    return found == expected ||
           std::abs(found - expected) <= 1e-6 * std::max(std::abs(found), std::abs(expected));
}

// Searches the store's entries, as the callers need the value together with the type it was stored
// under, and nullopt for a key that is absent. The value is moved out of the entry, which relies
// on entries() handing out a list of its own; with a reference to the store's data the move would
// disturb the stored value.
std::optional<StoredValue> stored_value(KeyValueStore& store, std::string_view key) {
    for (StoredEntry& entry : store.entries()) {
        if (entry.key == key) {
            return std::move(entry.value);
        }
    }
    return std::nullopt;
}

// Names the type after the value and puts quotes around strings only, so a failed expectation
// shows the difference between the number 5 and the text "5", which would otherwise read the same.
std::string describe(const StoredValue& value) {
    const std::string text = format_stored_value(value);
    return (std::holds_alternative<std::string>(value) ? in_quotes(text) : text) + " (" +
           stored_type_name(value) + ")";
}

// Covers the absent key, so that messages can be built from a lookup without testing it first.
std::string describe(const std::optional<StoredValue>& value) {
    return value ? describe(*value) : "no value";
}

// The enabled components of the object at `path` that implement T, as handles, since driving
// one control may destroy another. Empty, with a failed expectation, when the object is
// inactive.
template <typename T>
std::vector<Handle<Component>> controls(ScriptRunner& runner, const std::string& path,
                                        std::string_view verb, std::string_view kind) {
    SceneObject& object = runner.object(path);
    std::vector<Handle<Component>> found;
    // Keeps two cases apart that both leave the list empty. With no such control on the object the
    // script is wrong and an error is thrown; with controls that are all disabled the list comes
    // back empty and the command does nothing.
    bool any = false;
    for (Component* component : object.get_components<Component>()) {
        // The control kinds are interfaces that a component may implement beside its own class, so
        // they are found by a cast and not by the registered type.
        if (dynamic_cast<T*>(component) == nullptr) {
            continue;
        }
        any = true;
        if (component->enabled()) {
            found.emplace_back(component);
        }
    }
    if (!any) {
        throw ScriptError(in_quotes(path) + " has no " + std::string(kind));
    }
    // Comes after the test for a missing control, so a path to the wrong kind of object is a
    // script error even while the object is inactive.
    if (!object.active_in_hierarchy()) {
        runner.expect(false, "cannot " + std::string(verb) + " " + path + ": it is inactive");
        return {};
    }
    return found;
}

// Turns a handle back into its control at the moment of use. If the handle gives null,
// dynamic_cast passes the null on, so one test in the caller covers a component that has gone
// since the list was made.
template <typename T>
T* control(const Handle<Component>& handle) {
    return dynamic_cast<T*>(handle.get());
}

// Serves click, press and release, which differ only in the two flags: click sends down and up,
// press just the down, release just the up. The verb is used for the message when the object is
// inactive.
void pointer_command(ScriptRunner& runner, const Args& args, std::string_view verb, bool down,
                     bool up) {
    for (const Handle<Component>& handle :
         controls<PointerControl>(runner, args[0], verb, "pointer control")) {
        PointerControl* pointer = control<PointerControl>(handle);
        // Asked once, before anything is sent. A control that stops accepting the pointer because
        // of its own pointer_down still gets the matching up, but a lone release is skipped on a
        // control that does not accept the pointer at that time.
        if (pointer == nullptr || !pointer->accepts_pointer()) {
            continue;
        }
        if (down) {
            pointer->pointer_down();
        }
        if (up) {
            // The handle is looked up again because pointer_down can run game code that destroys
            // the control. The pointer taken above may be dangling by now and must not be used.
            if (PointerControl* still = control<PointerControl>(handle)) {
                still->pointer_up(true);
            }
        }
    }
}

// Registers the commands that move the run along. Loading a scene that fails is a ScriptError
// carrying the loader's own message, not a failed expectation.
void add_time_and_scene(ScriptCommands& commands) {
    commands.add("scene", {"NAME|INDEX", 1, 1, [](ScriptRunner& runner, const Args& args) {
                               const Status loaded = runner.engine().scenes().load_now(args[0]);
                               if (!loaded) {
                                   throw ScriptError(loaded.error());
                               }
                           }});
    commands.add("advance", {"SECONDS", 1, 1, [](ScriptRunner& runner, const Args& args) {
                                 runner.advance(ScriptRunner::number_argument(args[0]));
                             }});
    commands.add("frames", {"N", 1, 1, [](ScriptRunner& runner, const Args& args) {
                                runner.run_frames(ScriptRunner::count_argument(args[0]));
                            }});
    // The frame drawn last; headless nothing is drawn, so the line only says so and the script
    // goes on as it would on the desktop.
    commands.add("screenshot",
                 {"FILE.png", 1, 1, [](ScriptRunner& runner, const Args& args) {
                      const std::filesystem::path file = args[0];
                      // Checked before the capture is looked up, so that a bad file name fails
                      // headless as it does on the desktop. The comparison minds case and needs a
                      // name before the dot: shot.PNG is refused, and so is a bare .png, which
                      // counts as a name without an extension.
                      if (file.extension() != ".png") {
                          throw ScriptError("screenshot: expected a FILE.png, found " + args[0]);
                      }
                      auto* capture = runner.engine().system<FrameCapture>();
                      if (!capture) {
                          runner.print("screenshot " + args[0] + ": headless, no picture taken");
                          return;
                      }
                      // A picture that cannot be saved stops the script with an error, unlike the
                      // headless case above, where there was nothing to save.
                      if (const Status saved = capture->save_screenshot(file); !saved) {
                          throw ScriptError(saved.error());
                      }
                      runner.print("screenshot " + args[0]);
                  }});
}

// Registers the commands that stand in for the player. Some go straight to a control found by
// path; pointer, key, hold, let, action and axis go through the engine's pointer and input paths
// and name no object.
void add_controls(ScriptCommands& commands) {
    commands.add("click", {"PATH", 1, 1, [](ScriptRunner& runner, const Args& args) {
                               pointer_command(runner, args, "click", true, true);
                           }});
    commands.add("press", {"PATH", 1, 1, [](ScriptRunner& runner, const Args& args) {
                               pointer_command(runner, args, "press", true, false);
                           }});
    commands.add("release", {"PATH", 1, 1, [](ScriptRunner& runner, const Args& args) {
                                 pointer_command(runner, args, "release", false, true);
                             }});
    commands.add("slide", {"PATH VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                               // Read before the controls are looked up, so a malformed number
                               // throws before any slider has moved. The other commands with
                               // values keep this order too.
                               const float value = ScriptRunner::float_argument(args[1]);
                               for (const Handle<Component>& handle :
                                    controls<ValueControl>(runner, args[0], "slide", "slider")) {
                                   if (ValueControl* slider = control<ValueControl>(handle)) {
                                       slider->drag_to(value);
                                   }
                               }
                           }});
    // The mouse wheel over a scroll view: UP notches away from the player (negative towards),
    // RIGHT notches of a tilt.
    commands.add("scroll", {"PATH UP [RIGHT]", 2, 3, [](ScriptRunner& runner, const Args& args) {
                                const float up = ScriptRunner::float_argument(args[1]);
                                const float right =
                                    args.size() > 2 ? ScriptRunner::float_argument(args[2]) : 0.0f;
                                for (const Handle<Component>& handle : controls<WheelControl>(
                                         runner, args[0], "scroll", "scroll view")) {
                                    if (WheelControl* view = control<WheelControl>(handle)) {
                                        // The arguments change places here: the script gives UP
                                        // first because RIGHT may be left out, while turn_wheel
                                        // takes the sideways notches first. "scroll List -2" thus
                                        // becomes turn_wheel(0, -2).
                                        view->turn_wheel(right, up);
                                    }
                                }
                            }});
    commands.add("toggle",
                 {"PATH on|off", 2, 2, [](ScriptRunner& runner, const Args& args) {
                      // Only the two exact words are taken. Without this test any other word, such
                      // as On or true, would count as off in the comparison below.
                      if (args[1] != "on" && args[1] != "off") {
                          throw ScriptError("expected on or off, found " + in_quotes(args[1]));
                      }
                      const bool on = args[1] == "on";
                      for (const Handle<Component>& handle :
                           controls<ToggleControl>(runner, args[0], "toggle", "toggle")) {
                          if (ToggleControl* toggle = control<ToggleControl>(handle)) {
                              toggle->switch_to(on);
                          }
                      }
                  }});
    commands.add("stick",
                 {"PATH H V", 3, 3, [](ScriptRunner& runner, const Args& args) {
                      const float h = ScriptRunner::float_argument(args[1]);
                      const float v = ScriptRunner::float_argument(args[2]);
                      // Each axis is checked by itself, so a full diagonal of 1 1 is accepted
                      // although it lies outside the unit circle.
                      if (h < -1.0f || h > 1.0f || v < -1.0f || v > 1.0f) {
                          throw ScriptError("a deflection is -1 to 1 on each axis, found " +
                                            args[1] + " " + args[2]);
                      }
                      for (const Handle<Component>& handle :
                           controls<StickControl>(runner, args[0], "move", "stick")) {
                          if (StickControl* stick = control<StickControl>(handle)) {
                              stick->deflect(h, v);
                          }
                      }
                  }});
    // A pointer at a screen point, as the desktop's mouse and touches reach the game: what a
    // recording writes for them.
    commands.add(
        "pointer",
        {"down|move|up POINTER X Y", 4, 4, [](ScriptRunner& runner, const Args& args) {
             // The phase and the pointer number are both checked before device_pointer is called,
             // so a bad line has no effect on the game.
             const std::optional<PointerPhase> phase = pointer_phase_from_name(args[0]);
             if (!phase) {
                 throw ScriptError("expected down, move or up, found " + in_quotes(args[0]));
             }
             const int pointer = ScriptRunner::int_argument(args[1]);
             if (pointer < 0) {
                 throw ScriptError("a pointer is 0 (the mouse) or more, not " + args[1]);
             }
             const Vec2 at{ScriptRunner::float_argument(args[2]),
                           ScriptRunner::float_argument(args[3])};
             device_pointer(runner.engine(), *phase, pointer, at);
         }});
    commands.add("key", {"NAME", 1, 1, [](ScriptRunner& runner, const Args& args) {
                             // Taps the key in one command. Its neighbours queue a single change
                             // each: hold sends the key down and let sends it up, so a script that
                             // holds a key has to let it go itself.
                             runner.engine().input().tap_key(ScriptRunner::key_argument(args[0]));
                         }});
    commands.add("hold", {"NAME", 1, 1, [](ScriptRunner& runner, const Args& args) {
                              runner.engine().input().queue_key(ScriptRunner::key_argument(args[0]),
                                                                true);
                          }});
    commands.add("let", {"NAME", 1, 1, [](ScriptRunner& runner, const Args& args) {
                             runner.engine().input().queue_key(ScriptRunner::key_argument(args[0]),
                                                               false);
                         }});
    // Down in the next frame and up in the one after, as a gamepad's button presses it.
    commands.add("action", {"Confirm|Back|FocusUp|FocusDown|FocusLeft|FocusRight", 1, 1,
                            [](ScriptRunner& runner, const Args& args) {
                                const std::optional<Action> action = action_from_name(args[0]);
                                if (!action) {
                                    throw ScriptError(
                                        "expected Confirm, Back, FocusUp, FocusDown, "
                                        "FocusLeft or FocusRight, found " +
                                        in_quotes(args[0]));
                                }
                                runner.engine().input().tap_action(*action);
                            }});
    // An analog control as a gamepad sets it, read from the next frame on.
    commands.add("axis",
                 {"Throttle|Brake|Steer VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                      const std::optional<Axis> axis = axis_from_name(args[0]);
                      if (!axis) {
                          throw ScriptError("expected Throttle, Brake or Steer, found " + args[0]);
                      }
                      const float value = ScriptRunner::float_argument(args[1]);
                      // Steering has two directions and the pedals one, so the lower limit depends
                      // on the axis. "axis Steer -0.5" is accepted, while "axis Brake -0.5" throws
                      // with "Brake goes from 0 to 1, not -0.5".
                      const float low = *axis == Axis::kSteer ? -1.0f : 0.0f;
                      if (value < low || value > 1.0f) {
                          throw ScriptError(args[0] + " goes from " +
                                            (*axis == Axis::kSteer ? "-1" : "0") + " to 1, not " +
                                            args[1]);
                      }
                      // Sets a level and not a tap, so a script returns the control to rest with a
                      // further command whose value is 0.
                      runner.engine().input().set_axis(*axis, value);
                  }});
}

// Turns the optional fourth word of a call into the kind of argument the operation declares. The
// words are PATH TYPE OPERATION [ARG], so the argument is args[3]. The count limits on the command
// allow both three and four words, which is why a surplus or an absent argument has to be caught
// here, where the operation is known.
Argument operation_argument(ScriptRunner& runner, const ComponentType& type,
                            const OperationInfo& operation, const Args& args) {
    const std::string label = type.name + "." + operation.name;
    if (operation.argument == ArgumentKind::kNone) {
        if (args.size() > 3) {
            throw ScriptError(label + " takes no argument, found " + in_quotes(args[3]));
        }
        return {};
    }
    if (args.size() < 4) {
        throw ScriptError(label + " takes an argument (" + argument_kind_name(operation.argument) +
                          ")");
    }
    const std::string& word = args[3];
    switch (operation.argument) {
        case ArgumentKind::kInt:
            return ScriptRunner::int_argument(word);
        case ArgumentKind::kFloat:
            return ScriptRunner::float_argument(word);
        case ArgumentKind::kBool:
            return ScriptRunner::bool_argument(word);
        case ArgumentKind::kString:
            return word;
        case ArgumentKind::kObject:
            // The word is a path here and is resolved at once, so the operation receives a handle
            // to an object found before the call begins.
            return Handle<SceneObject>(&runner.object(word));
        // Already answered at the top; the break leads to the empty argument after the switch.
        case ArgumentKind::kNone:
            break;
    }
    return {};
}

// Finds the component by its type name, then the operation by its name, and calls it. The checks
// go from the outside in, so the message names the first part that is wrong: the type is not
// registered, the object lacks it, or the type has no such operation.
void call_operation(ScriptRunner& runner, const Args& args) {
    SceneObject& object = runner.object(args[0]);
    const ComponentType* type = ComponentRegistry::global().find(args[1]);
    if (type == nullptr) {
        throw ScriptError("no component type is registered as " + in_quotes(args[1]));
    }
    Component* target = nullptr;
    for (Component* component : object.get_components<Component>()) {
        // A component matches by the type it reports or by its exact C++ class. typeid of the
        // dereferenced component gives the class of the actual object, so by this second test a
        // derived class does not pass for its base. The first match is called and further
        // components of the same type are left alone.
        if (component->type() == type || std::type_index(typeid(*component)) == type->cpp_type) {
            target = component;
            break;
        }
    }
    if (target == nullptr) {
        throw ScriptError(in_quotes(args[0]) + " has no " + type->name + " component");
    }
    const OperationInfo* operation = nullptr;
    std::vector<std::string> names;
    // The loop runs on after a match, as the names are gathered for the error message. If two
    // operations share a name, the first one listed is taken.
    for (const OperationInfo* candidate : type->all_operations()) {
        names.push_back(candidate->name);
        if (operation == nullptr && candidate->name == args[2]) {
            operation = candidate;
        }
    }
    if (operation == nullptr) {
        std::string known;
        for (const std::string& name : names) {
            known += (known.empty() ? "" : ", ") + name;
        }
        throw ScriptError(type->name + " has no operation " + in_quotes(args[2]) +
                          (known.empty() ? " (it has none)" : " (it has " + known + ")"));
    }
    // Converted outside the try block, so that a malformed word leaves as a ScriptError about the
    // script line and is not reported as a failure of the component.
    const Argument argument = operation_argument(runner, *type, *operation, args);
    try {
        operation->call(*target, argument);
    } catch (const std::exception& e) {
        // An exception from the operation is reported to the engine under the component and the
        // operation's name, and the command then returns normally. Only what derives from
        // std::exception is caught; anything else goes on to the caller.
        detail::EngineAccess::report_exception(runner.engine(), target, operation->name, e.what());
    }
}

void add_objects(ScriptCommands& commands) {
    commands.add("call", {"PATH TYPE OPERATION [ARG]", 3, 4, call_operation});
    commands.add("place", {"PATH X Y Z [YAW]", 4, 5, [](ScriptRunner& runner, const Args& args) {
                               SceneObject& object = runner.object(args[0]);
                               // All numbers are read before the object is touched, the optional
                               // yaw included, so a bad word leaves it where it was.
                               const Vec3 position{ScriptRunner::float_argument(args[1]),
                                                   ScriptRunner::float_argument(args[2]),
                                                   ScriptRunner::float_argument(args[3])};
                               std::optional<float> yaw;
                               if (args.size() == 5) {
                                   yaw = ScriptRunner::float_argument(args[4]);
                               }
                               object.transform().set_position(position);
                               if (yaw) {
                                   // Replaces the whole rotation: a given yaw also sets pitch and
                                   // roll to zero. Without a yaw the object keeps the rotation it
                                   // had.
                                   object.transform().set_rotation(Quat::euler(0.0f, *yaw, 0.0f));
                               }
                               // Comes last, so that whoever is told of the jump finds both the
                               // new position and the new rotation in place.
                               runner.engine().notify_teleport(object);
                           }});
}

void add_screen(ScriptCommands& commands) {
    // The screen's size as a window sets it, its full-screen flag kept.
    commands.add(
        "set resolution",
        {"WIDTH HEIGHT", 2, 2, [](ScriptRunner& runner, const Args& args) {
             const int width = ScriptRunner::int_argument(args[0]);
             const int height = ScriptRunner::int_argument(args[1]);
             // One rule for both sides, the same limits as the desktop's window command has, so a
             // size a script can set here is also one it can ask of a window.
             const auto fits = [](int side) { return side >= 1 && side <= Screen::kMaxResolution; };
             if (!fits(width) || !fits(height)) {
                 throw ScriptError("a screen is 1 to " + std::to_string(Screen::kMaxResolution) +
                                   " pixels on each side, not " + args[0] + " x " + args[1]);
             }
             Screen& screen = Screen::of(runner.engine());
             screen.set_resolution(width, height, screen.full_screen());
         }});
}

// Registers one setter for each stored type. The choice matters later, since the matching
// expectations compare the type as well as the value: a 3 written with "set int" does not satisfy
// "expect float".
void add_store(ScriptCommands& commands) {
    commands.add("set int", {"KEY VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                                 runner.engine().store().set_int(
                                     args[0], ScriptRunner::int_argument(args[1]));
                             }});
    commands.add("set float", {"KEY VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                                   runner.engine().store().set_float(
                                       args[0], ScriptRunner::float_argument(args[1]));
                               }});
    commands.add("set string", {"KEY VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                                    runner.engine().store().set_string(args[0], args[1]);
                                }});
    commands.add("delete", {"KEY", 1, 1, [](ScriptRunner& runner, const Args& args) {
                                runner.engine().store().delete_key(args[0]);
                            }});
}

// Looks for a line equal to the whole text, not merely containing it, among those logged since the
// cursor. A match moves the cursor past itself, so a row of these commands checks that lines came
// in that order, with others allowed between them. A failure leaves the cursor alone, and the next
// expectation searches the same lines.
void expect_log(ScriptRunner& runner, const Args& args) {
    const std::size_t cursor = runner.log_cursor();
    const std::vector<std::string> lines = runner.log_lines_from(cursor);
    const auto match = std::find(lines.begin(), lines.end(), args[0]);
    if (match != lines.end()) {
        // The match is counted from the cursor, so its index is added, and one more to step over
        // it. With the cursor at 4 and the match second in the list, the new cursor is 4 + 1 + 1 =
        // 6.
        runner.set_log_cursor(cursor + static_cast<std::size_t>(match - lines.begin()) + 1);
        runner.expect(true, {});
        return;
    }
    // A match leaves the cursor at 1 or more, so 0 means that this command has not matched yet.
    const std::string since = cursor == 0 ? "since the start" : "since the last match";
    std::string found = "expected a log line " + in_quotes(args[0]) + "; ";
    if (lines.empty()) {
        found += "nothing was logged " + since;
    } else {
        // Shows the end of the list, the part nearest to the failure, and says how many lines were
        // left out before it. With 11 lines it prints "(3 lines, then)" and the lines at index 3
        // to 10.
        const std::size_t shown = std::min(lines.size(), kLogLinesShown);
        found += since + " the log has";
        if (shown < lines.size()) {
            found += " (" + std::to_string(lines.size() - shown) + " lines, then)";
        }
        found += ":";
        for (std::size_t i = lines.size() - shown; i < lines.size(); ++i) {
            found += (i == lines.size() - shown ? " " : ", ") + in_quotes(lines[i]);
        }
    }
    runner.expect(false, found);
}

// Searches the same stretch as expect_log but never moves the cursor. Lines before the last match
// are not looked at, so in a script its place relative to the "expect log" commands decides what
// it covers.
void expect_no_log(ScriptRunner& runner, const Args& args) {
    const std::vector<std::string> lines = runner.log_lines_from(runner.log_cursor());
    const auto count = std::count(lines.begin(), lines.end(), args[0]);
    runner.expect(count == 0,
                  "expected no log line " + in_quotes(args[0]) + " " +
                      (runner.log_cursor() == 0 ? "since the start" : "since the last match") +
                      ", found it " + std::to_string(count) + (count == 1 ? " time" : " times"));
}

void expect_stored(ScriptRunner& runner, const Args& args, const StoredValue& expected) {
    const std::optional<StoredValue> found = stored_value(runner.engine().store(), args[0]);
    bool held = false;
    // Equal indexes mean that both variants hold the same type, which also makes the std::get
    // below certain to succeed. An absent key or another type leaves held false, and the message
    // then shows what was found.
    if (found && found->index() == expected.index()) {
        // Floats are compared with near, so a value that was calculated need not match the
        // script's decimal text to the last bit. Integers and strings have to be equal.
        if (const float* f = std::get_if<float>(&*found)) {
            held = near(*f, std::get<float>(expected));
        } else {
            held = *found == expected;
        }
    }
    runner.expect(
        held, "expected " + args[0] + " = " + describe(expected) + ", found " + describe(found));
}

// Climbs from the object towards the root and names the nearest one that is switched off itself,
// since an object can be inactive only because of a parent. It is also called for active objects,
// as the message is put together before the expectation is judged; the loop then finds nothing and
// the last line is returned.
std::string inactive_reason(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        if (!o->active_self()) {
            return o == &object ? "it is set inactive" : o->path() + " above it is set inactive";
        }
    }
    return "it is inactive";
}

// Registers the checks, which read the game and report through runner.expect. A line that cannot
// be judged, such as one with a malformed number, throws instead.
void add_expectations(ScriptCommands& commands) {
    commands.add("expect log", {"TEXT", 1, 1, expect_log});
    commands.add("expect no-log", {"TEXT", 1, 1, expect_no_log});
    commands.add("expect int", {"KEY VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                                    expect_stored(runner, args,
                                                  ScriptRunner::int_argument(args[1]));
                                }});
    commands.add("expect float", {"KEY VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                                      expect_stored(runner, args,
                                                    ScriptRunner::float_argument(args[1]));
                                  }});
    commands.add("expect string", {"KEY VALUE", 2, 2, [](ScriptRunner& runner, const Args& args) {
                                       expect_stored(runner, args, args[1]);
                                   }});
    commands.add("expect absent", {"KEY", 1, 1, [](ScriptRunner& runner, const Args& args) {
                                       const auto found =
                                           stored_value(runner.engine().store(), args[0]);
                                       // Holds only if the key is not there at all; an empty
                                       // string or a zero stored under it counts as a value.
                                       runner.expect(!found, "expected no value at " + args[0] +
                                                                 ", found " + describe(found));
                                   }});
    commands.add("expect active", {"PATH", 1, 1, [](ScriptRunner& runner, const Args& args) {
                                       const SceneObject& object = runner.object(args[0]);
                                       runner.expect(object.active_in_hierarchy(),
                                                     "expected " + args[0] + " to be active; " +
                                                         inactive_reason(object));
                                   }});
    commands.add("expect inactive",
                 {"PATH", 1, 1, [](ScriptRunner& runner, const Args& args) {
                      runner.expect(!runner.object(args[0]).active_in_hierarchy(),
                                    "expected " + args[0] + " to be inactive; it is active");
                  }});
    commands.add("expect text",
                 {"PATH TEXT", 2, 2, [](ScriptRunner& runner, const Args& args) {
                      const auto displays = runner.object(args[0]).get_components<TextDisplay>();
                      // An object without any text display is an error in the script and not a
                      // failed check. With several displays only the first is compared.
                      if (displays.empty()) {
                          throw ScriptError(in_quotes(args[0]) + " shows no text");
                      }
                      const std::string shown = displays.front()->displayed_text();
                      runner.expect(shown == args[1], "expected " + args[0] + " to show " +
                                                          in_quotes(args[1]) + ", it shows " +
                                                          in_quotes(shown));
                  }});
    commands.add("expect focus",
                 {"PATH|none", 1, 1, [](ScriptRunner& runner, const Args& args) {
                      const FocusNavigator* focus = FocusNavigator::of(runner.engine());
                      // With no navigator at all nothing has the focus, so "expect focus none"
                      // holds in that case too. The word none is taken before any path lookup, so
                      // an object of that name cannot be asked for by it alone.
                      const SceneObject* focused = focus != nullptr ? focus->focused() : nullptr;
                      const SceneObject* expected =
                          args[0] == "none" ? nullptr : &runner.object(args[0]);
                      runner.expect(focused == expected,
                                    "expected the focus on " + args[0] + ", it is on " +
                                        (focused != nullptr ? focused->path() : "nothing"));
                  }});
    commands.add("expect scene",
                 {"NAME", 1, 1, [](ScriptRunner& runner, const Args& args) {
                      const std::string& name = runner.engine().scenes().current().name();
                      runner.expect(name == args[0], "expected scene " + in_quotes(args[0]) +
                                                         ", the current scene is " +
                                                         in_quotes(name));
                  }});
    commands.add("expect timescale",
                 {"VALUE", 1, 1, [](ScriptRunner& runner, const Args& args) {
                      const float expected = ScriptRunner::float_argument(args[0]);
                      const float found = runner.engine().time().time_scale();
                      // Compared with near, whose tolerance vanishes at zero, so a paused game
                      // expected at 0 has to have a time scale of exactly 0.
                      runner.expect(near(found, expected),
                                    "expected time scale " + format_stored_value(expected) +
                                        ", found " + format_stored_value(found));
                  }});
    commands.add("expect resolution",
                 {"WIDTH HEIGHT", 2, 2, [](ScriptRunner& runner, const Args& args) {
                      const int width = ScriptRunner::int_argument(args[0]);
                      const int height = ScriptRunner::int_argument(args[1]);
                      const Screen& screen = Screen::of(runner.engine());
                      runner.expect(screen.width() == width && screen.height() == height,
                                    "expected the screen at " + std::to_string(width) + " x " +
                                        std::to_string(height) + ", found " +
                                        std::to_string(screen.width()) + " x " +
                                        std::to_string(screen.height()));
                  }});
    commands.add("expect refresh-rate",
                 {"HZ", 1, 1, [](ScriptRunner& runner, const Args& args) {
                      const int expected = ScriptRunner::int_argument(args[0]);
                      const int found = Screen::of(runner.engine()).refresh_rate();
                      runner.expect(found == expected, "expected a refresh rate of " +
                                                           std::to_string(expected) +
                                                           " Hz, found " + std::to_string(found));
                  }});
}

// Prints one line for the object and then calls itself for each child, two spaces further in for
// each level, so depth 2 starts with four spaces. The inactive mark shows the object's own switch
// only: a child that is off because of its parent has no mark and is to be read together with the
// lines above it.
void dump_object(ScriptRunner& runner, const SceneObject& object, std::size_t depth) {
    std::string line(depth * 2, ' ');
    line += object.name();
    if (!object.active_self()) {
        line += " (inactive)";
    }
    std::string types;
    for (const Component* component : object.get_components<Component>()) {
        types += (types.empty() ? "" : ", ") + component->type_name();
    }
    if (!types.empty()) {
        line += " [" + types + "]";
    }
    runner.print(line);
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        dump_object(runner, object.child(i), depth + 1);
    }
}

// Registers the commands that print state for someone writing a script. They check nothing and so
// do not fail on what they find.
void add_dumps(ScriptCommands& commands) {
    commands.add("dump prefs",
                 {"", 0, 0, [](ScriptRunner& runner, const Args&) {
                      for (const StoredEntry& entry : runner.engine().store().entries()) {
                          runner.print(entry.key + " = " + format_stored_value(entry.value) + " (" +
                                       stored_type_name(entry.value) + ")");
                      }
                  }});
    commands.add("dump tree", {"[PATH]", 0, 1, [](ScriptRunner& runner, const Args& args) {
                                   // A path limits the print to that object and what is below it,
                                   // starting without indentation however deep it lies in the
                                   // scene.
                                   if (!args.empty()) {
                                       dump_object(runner, runner.object(args[0]), 0);
                                       return;
                                   }
                                   const Scene& current = runner.engine().scenes().current();
                                   for (std::size_t i = 0; i < current.root_count(); ++i) {
                                       dump_object(runner, current.root(i), 0);
                                   }
                                   const Scene& kept = runner.engine().scenes().persistent();
                                   // Objects kept across scenes live in a scene of their own. It
                                   // is printed after the current one, under its name and one
                                   // level in, so its roots are not taken for the current scene's;
                                   // with no roots even the name is left out.
                                   if (kept.root_count() > 0) {
                                       runner.print(kept.name());
                                       for (std::size_t i = 0; i < kept.root_count(); ++i) {
                                           dump_object(runner, kept.root(i), 1);
                                       }
                                   }
                               }});
}

}  // namespace

// The one entry point of these commands: puts every group into the table it is given, then has
// add_field_commands add its own to the same table.
void add_builtin_commands(ScriptCommands& commands) {
    add_time_and_scene(commands);
    add_controls(commands);
    add_objects(commands);
    add_screen(commands);
    add_store(commands);
    add_expectations(commands);
    add_dumps(commands);
    add_field_commands(commands);
}

}  // namespace platform
