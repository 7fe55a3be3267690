#pragma once

// Names for the cases of parameterised suites, so that one case can be run by name
// (ctest -R 'Suite.Test/case_name').

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

// Letters and digits are kept; anything else, which a test name may not hold, becomes '_'.
inline std::string case_name(std::string_view text) {
    std::string name(text);
    for (char& ch : name) {
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
            ch = '_';
        }
    }
    return name;
}

// The name generator of a table whose rows have a `name`:
//   INSTANTIATE_TEST_SUITE_P(Table, Suite, ::testing::Values(...), test_support::CaseName{});
struct CaseName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return case_name(info.param.name);
    }
};

}  // namespace test_support
