/*
 * Registers two components with their authored fields and turns a hazard's manoeuvre strings into
 * steps a driver can hold. steps() reads the strings in order, makes one step from each, and stops
 * at the first bad one with an error that gives its index and text, so a caller gets either the
 * whole list or no steps at all. It does not look at the hazard's kind, which has its own test in
 * known_kind().
 */
#include "game/autopilot/AutopilotRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/core/component_registry.h"

namespace {

const auto route_registration = platform::register_component<AutopilotRoute>("AutopilotRoute")
                                    .field("bay", &AutopilotRoute::bay, -1, 64)
                                    .field("points", &AutopilotRoute::points)
                                    .field("speed", &AutopilotRoute::speed)
                                    .field("altitude", &AutopilotRoute::altitude);

const auto hazard_registration = platform::register_component<AutopilotHazard>("AutopilotHazard")
                                     .field("bay", &AutopilotHazard::bay, -1, 64)
                                     .field("kind", &AutopilotHazard::kind)
                                     .field("points", &AutopilotHazard::points)
                                     .field("speed", &AutopilotHazard::speed)
                                     .field("manoeuvre", &AutopilotHazard::manoeuvre);

}  // namespace

bool AutopilotHazard::known_kind(std::string_view kind) {
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// An empty manoeuvre gives an empty list, not an error. The strings "WA 1.5" and "S" give throttle
// and left for 1.5 seconds, then brake for infinity; the other way round, "S" is refused because
// it is not last.
platform::Result<std::vector<AutopilotHazard::Step>> AutopilotHazard::steps() const {
    std::vector<Step> out;
    for (std::size_t i = 0; i < manoeuvre.size(); ++i) {
        const auto wrong = [&](const std::string& why) {
            return platform::make_error("AutopilotHazard.manoeuvre[" + std::to_string(i) + "] \"" +
                                        manoeuvre[i] + "\" " + why);
        };
        std::istringstream in(manoeuvre[i]);
        std::string keys;
        std::string extra;
        // Keeps this value when the string ends after its keys, which marks a step held to the
        // end.
        double seconds = std::numeric_limits<double>::infinity();
        if (!(in >> keys)) {
            return wrong("names no keys");
        }
        in >> std::ws;
        // Blanks are already skipped, so standing at the end means the seconds were left out,
        // while "W x" fails here.
        if (!in.eof() && !(in >> seconds)) {
            return wrong("has no number of seconds after its keys");
        }
        if (in >> extra) {
            return wrong("has more than keys and seconds");
        }
        const bool last = i + 1 == manoeuvre.size();
        if (std::isinf(seconds) && !last) {
            return wrong("needs its seconds: only the last step may be held to the end");
        }
        // The negated test refuses zero and negative times and would refuse NaN too; infinity
        // passes.
        if (!(seconds > 0.0)) {
            return wrong("must last more than 0 seconds");
        }
        Step step;
        step.seconds = seconds;
        // Each key sets a flag, so order and repeats make no difference, and lower-case letters
        // are refused.
        for (const char key : keys) {
            switch (key) {
                case 'W':
                    step.throttle = true;
                    break;
                case 'S':
                    step.brake = true;
                    break;
                case 'A':
                    step.left = true;
                    break;
                case 'D':
                    step.right = true;
                    break;
                default:
                    return wrong("holds a key other than W, S, A or D");
            }
        }
        out.push_back(step);
    }
    return out;
}
