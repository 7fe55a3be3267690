// Addresses: which are opened, which are refused, and the argument vector they are opened with.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/address_opener.h"
#include "platform/services/services.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {
namespace {

// Addresses are first checked as plain text, then turned into an argument vector, and at last sent
// through Device::open_address() with a fake opener in place. The table and the two tests after it
// need no engine. The device tests install the services and observe two things: what reached the
// opener, and what was written to the log. An address has to pass the check before the opener is
// called, and a failure from either one makes open_address() return false.
struct AddressCase {
    const char* name;
    const char* address;
    // "" when the address is accepted; else a part of the reason.
    const char* refused_because;
};

class AddressCheck : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressCheck, AcceptsOnlyTheFourSchemes) {
    const AddressCase& c = GetParam();
    const Status checked = check_address(c.address);
    if (std::string(c.refused_because).empty()) {
        EXPECT_TRUE(test_support::succeeded(checked)) << c.address;
    } else {
        const std::string problem = test_support::error_of(checked);
        EXPECT_NE(problem.find(c.refused_because), std::string::npos)
            << c.address << " gave: " << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressCheck,
    ::testing::Values(
        AddressCase{"https", "https://example.com/page?id=1", ""},
        AddressCase{"http", "http://example.com", ""},
        AddressCase{"upper_case_scheme", "HTTPS://Example.com/", ""},
        AddressCase{"mailto", "mailto:support@example.com?subject=Hi", ""},
        AddressCase{"market", "market://details?id=com.example.game", ""},
        AddressCase{"shell_characters", "https://example.com/a;rm -rf ~|$(id)`x`&", ""},
        AddressCase{"file", "file:///etc/passwd", "scheme file is not one of"},
        AddressCase{"javascript", "javascript:alert(1)", "scheme javascript"},
        AddressCase{"intent", "intent://x#Intent;end", "scheme intent"},
        AddressCase{"path", "/usr/bin/xterm", "no scheme"},
        AddressCase{"option", "-e https://example.com", "no scheme"},
        AddressCase{"empty", "", "empty"},
        AddressCase{"no_slashes", "https:example.com", "needs //"},
        AddressCase{"no_host", "https:///path", "no host"},
        AddressCase{"mailto_nothing", "mailto:", "nothing after"},
        AddressCase{"newline", "https://example.com/\nsecond line", "control character"}),
    test_support::CaseName{});

TEST(AddressCheck, RefusesOverlongAddresses) {
    // The prefix has 20 characters, so the address is 20 over the limit and its length is the one
    // thing wrong with it.
    const std::string address = "https://example.com/" + std::string(kMaxAddressLength, 'a');
    EXPECT_NE(test_support::error_of(check_address(address)).find("longer than"),
              std::string::npos);
}

TEST(AddressCommand, PassesTheAddressAsOneArgument) {
    const std::string address = "https://example.com/?q=a b;c&d|e$(f)`g`'h\"";
    const std::vector<std::string> argv = address_command(address);
    // Two elements mean the spaces, quotes and semicolon in the address neither split it nor get
    // escaped.
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    EXPECT_EQ(argv[1], address);
}

// Keeps what it was asked to start instead of starting it; fails with `failure` when one is
// given.
class RecordingOpener : public AddressOpener {
public:
    // The list is held by reference and must outlive the opener.
    explicit RecordingOpener(std::vector<std::vector<std::string>>& started,
                             std::string failure = {})
        : started_(started), failure_(std::move(failure)) {}
    Status open(const std::vector<std::string>& argv) override {
        // Recorded before the failure is returned, so a failed attempt still counts as one start.
        started_.push_back(argv);
        if (!failure_.empty()) {
            return make_error(failure_);
        }
        return {};
    }

private:
    // The device takes ownership of the opener, so the test reads the calls from its own list and
    // not from the opener.
    std::vector<std::vector<std::string>>& started_;
    // Empty means that open() succeeds.
    std::string failure_;
};

class OpenAddress : public ::testing::Test {
protected:
    // The recorder is attached before the services are installed. It needs a constructed engine,
    // so engine must stay declared above log: members are initialised in declaration order.
    OpenAddress() : log(engine.log()) {
        ServiceSettings settings;
        settings.device.system_memory_mb = 4096;
        install_services(engine, settings);
    }
    Device& device() { return Device::of(engine); }

    Engine engine;
    LogRecorder log;
};

TEST_F(OpenAddress, HeadlessOnlyLogs) {
    // No opener has been set here, and the call still reports success.
    EXPECT_TRUE(device().open_address("https://example.com/privacy"));
    EXPECT_TRUE(log.contains("open address https://example.com/privacy"));
}

TEST_F(OpenAddress, HandsTheOpenerTheArgumentVector) {
    std::vector<std::vector<std::string>> started;
    device().set_address_opener(std::make_unique<RecordingOpener>(started));
    const std::string address = "mailto:help@example.com?subject=a;b|c";
    EXPECT_TRUE(device().open_address(address));
    ASSERT_EQ(started.size(), 1u);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", address}));
}

TEST_F(OpenAddress, AnOpenerThatCannotStartIsReportedAsAFailure) {
    std::vector<std::vector<std::string>> started;
    device().set_address_opener(
        std::make_unique<RecordingOpener>(started, "cannot start xdg-open: No such file"));
    EXPECT_FALSE(device().open_address("https://example.com/"));
    // The opener was called once and there was no second try after its failure.
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(log.contains(
        "open address https://example.com/ failed: cannot start xdg-open: No such file"));
}

TEST_F(OpenAddress, ARefusedAddressStartsNothingAndSaysWhy) {
    std::vector<std::vector<std::string>> started;
    device().set_address_opener(std::make_unique<RecordingOpener>(started));
    EXPECT_FALSE(device().open_address("file:///etc/passwd"));
    // The check comes before the opener, so a refused address leaves no recorded call. The log
    // wording differs too: "refused" for the check, "failed" for the opener.
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(log.contains(
        "open address refused: \"file:///etc/passwd\": the scheme file is not one of http, "
        "https, mailto, market"));
}

}  // namespace
}  // namespace platform
