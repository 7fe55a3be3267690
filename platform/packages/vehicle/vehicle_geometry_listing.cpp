/*
 * Writes the geometry of each vehicle preset to a stream as one JSON object, assembling the text
 * by hand from small helpers for a float and a three-number vector, so the commas and brackets are
 * kept right here.
 */
#include "platform/packages/vehicle/vehicle_geometry_listing.h"

#include <charconv>
#include <string>

#include "platform/packages/vehicle/vehicle_tuning.h"

namespace platform {

namespace {

// "2.0", not "2": the generator writes what it reads, and its prefabs keep decimal points.
std::string number(float value) {
    char text[32];  // the shortest text of any float fits in 16
    const auto written = std::to_chars(text, text + sizeof text, value);
    std::string out(text, written.ptr);
    // A whole number comes out as "2" and gets ".0"; text with an exponent, such as 1e+10, is left
    // alone, since ".0" after it would break the JSON.
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

std::string vector(Vec3 v) {
    return "[" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + "]";
}

}  // namespace

void list_vehicle_geometry(std::ostream& out) {
    out << "{";
    // Goes before each member and gains a comma after the first, so the last one has no trailing
    // comma, which JSON forbids.
    const char* separator = "\n";
    for (const std::string& name : vehicle_preset_names()) {
        const VehicleGeometry g = vehicle_geometry(name).value();
        std::string axles;
        for (const float z : g.axles) {
            axles += (axles.empty() ? "" : ", ") + number(z);
        }
        std::string chassis;
        for (const ChassisBox& box : g.chassis) {
            chassis += (chassis.empty() ? "{\"size\": " : ", {\"size\": ") + vector(box.size) +
                       ", \"center\": " + vector(box.center) + "}";
        }
        // The name is written unescaped, so a preset name must hold no quote or backslash.
        out << separator << " \"" << name << "\": {\"axles\": [" << axles
            << "], \"track\": " << number(g.track)
            << ", \"wheel_radius\": " << number(g.wheel_radius)
            << ", \"mount_height\": " << number(g.mount_height)
            << ", \"suspension_distance\": " << number(g.suspension_distance)
            << ", \"friction\": " << number(g.friction)
            << ", \"roll_influence\": " << number(g.roll_influence)
            << ", \"center_of_mass\": " << vector(g.center_of_mass) << ", \"chassis\": [" << chassis
            << "]}";
        separator = ",\n";
    }
    out << "\n}\n";
}

}  // namespace platform
