#pragma once

// Checking the results of fallible operations in tests.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/result.h"

namespace test_support {

// Passes when `result` succeeded; otherwise fails with its message.
template <typename R>
::testing::AssertionResult succeeded(const R& result) {
    if (result.ok()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << result.error();
}

// The message of a failed result; "(succeeded)" for one that did not fail, which no expected
// message contains.
template <typename R>
std::string error_of(const R& result) {
    return result.ok() ? std::string("(succeeded)") : result.error();
}

}  // namespace test_support
