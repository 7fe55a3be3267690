// Prints the handling table: every preset (or those named on the command line), driven with
// keys, at 0.02 s and at 0.0334 s.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/packages/vehicle/vehicle_handling.h"
#include "platform/packages/vehicle/vehicle_tuning.h"

int main(int argc, char** argv) {
    std::vector<std::string> presets(argv + 1, argv + argc);
    for (const std::string& name : presets) {
        if (!platform::vehicle_preset(name)) {
            std::fprintf(stderr, "unknown preset \"%s\"\n", name.c_str());
            return 2;
        }
    }
    if (presets.empty()) {
        presets = platform::vehicle_preset_names();
    }
    std::vector<platform::HandlingFigures> rows;
    for (const float step : {0.02f, 0.0334f}) {
        for (const std::string& preset : presets) {
            rows.push_back(platform::measure_handling(preset, step));
        }
    }
    std::fputs(platform::handling_table(rows).c_str(), stdout);
    return 0;
}
