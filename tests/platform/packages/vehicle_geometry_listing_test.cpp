// The presets' geometry as the prefab generator reads it: every preset, every number the same
// float as the preset's, each with a decimal point (the generator writes what it reads).

#include "platform/packages/vehicle/vehicle_geometry_listing.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/packages/vehicle/vehicle_tuning.h"

namespace platform::testing {
namespace {

// Parses the text that list_vehicle_geometry() writes and holds it against the geometry the
// presets return in code. The parsed object is keyed by preset name; for each name the test walks
// the axles, the scalar fields, the centre of mass and the chassis boxes, with two helpers
// comparing single numbers and three-element vectors. The comparisons of numbers are exact, so the
// listing must carry enough digits for a float to survive the round trip.
nlohmann::json listed() {
    std::ostringstream out;
    list_vehicle_geometry(out);
    return nlohmann::json::parse(out.str());
}

// `value` is a JSON number written with a point that reads back as `expected`.
void expect_number(const nlohmann::json& value, float expected, const std::string& what) {
    // The parser takes 2 for an integer and 2.0 for a float, so a value printed without its point
    // fails here even if it is numerically equal.
    ASSERT_TRUE(value.is_number_float()) << what << " is " << value.dump();
    // Narrowing the parsed double lets 0.1 match 0.1f; compared as doubles the two would differ.
    EXPECT_EQ(static_cast<float>(value.get<double>()), expected) << what;
}

void expect_vector(const nlohmann::json& value, Vec3 expected, const std::string& what) {
    ASSERT_TRUE(value.is_array() && value.size() == 3) << what << " is " << value.dump();
    expect_number(value[0], expected.x, what + ".x");
    expect_number(value[1], expected.y, what + ".y");
    expect_number(value[2], expected.z, what + ".z");
}

TEST(VehicleGeometryListing, HoldsEveryPresetsGeometryAsItsFloats) {
    const nlohmann::json presets = listed();
    std::vector<std::string> names;
    for (const auto& [name, geometry] : presets.items()) {
        names.push_back(name);
    }
    // Equal counts here plus the contains check in the loop make the two sets of names the same,
    // so an extra preset in the listing fails as well as a missing one.
    ASSERT_EQ(names.size(), vehicle_preset_names().size());
    for (const std::string& name : vehicle_preset_names()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(presets.contains(name));
        const nlohmann::json& listed_geometry = presets[name];
        const VehicleGeometry g = vehicle_geometry(name).value();
        ASSERT_EQ(listed_geometry["axles"].size(), g.axles.size());
        for (std::size_t i = 0; i < g.axles.size(); ++i) {
            expect_number(listed_geometry["axles"][i], g.axles[i], "axle " + std::to_string(i));
        }
        const struct {
            const char* key;
            float value;
        } numbers[] = {{"track", g.track},
                       {"wheel_radius", g.wheel_radius},
                       {"mount_height", g.mount_height},
                       {"suspension_distance", g.suspension_distance},
                       {"friction", g.friction},
                       {"roll_influence", g.roll_influence}};
        for (const auto& n : numbers) {
            expect_number(listed_geometry[n.key], n.value, n.key);
        }
        expect_vector(listed_geometry["center_of_mass"], g.center_of_mass, "center_of_mass");
        const nlohmann::json& chassis = listed_geometry["chassis"];
        ASSERT_TRUE(chassis.is_array()) << chassis.dump();
        ASSERT_EQ(chassis.size(), g.chassis.size());
        for (std::size_t i = 0; i < g.chassis.size(); ++i) {
            const std::string what = "chassis box " + std::to_string(i);
            EXPECT_EQ(chassis[i].size(), 2u) << what << " is " << chassis[i].dump();
            expect_vector(chassis[i]["size"], g.chassis[i].size, what + " size");
            expect_vector(chassis[i]["center"], g.chassis[i].center, what + " center");
        }
        // Nine is axles, the six scalars in numbers, center_of_mass and chassis; a newly listed
        // field needs its own comparison above and a higher count here.
        EXPECT_EQ(listed_geometry.size(), 9u) << "only what the generator reads";
    }
}

}  // namespace
}  // namespace platform::testing
