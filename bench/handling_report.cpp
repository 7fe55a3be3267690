// Prints the handling table: every preset, driven with keys, at 0.02 s and at 0.0334 s.

#include <cstdio>
#include <vector>

#include "platform/packages/vehicle/vehicle_handling.h"
#include "platform/packages/vehicle/vehicle_tuning.h"

int main() {
    std::vector<platform::HandlingFigures> rows;
    for (const float step : {0.02f, 0.0334f}) {
        for (const std::string& preset : platform::vehicle_preset_names()) {
            rows.push_back(platform::measure_handling(preset, step));
        }
    }
    std::fputs(platform::handling_table(rows).c_str(), stdout);
    return 0;
}
