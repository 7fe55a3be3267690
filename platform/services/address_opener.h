#pragma once

// Opening a web, store or mail address on the device.
//
// An address is checked before anything runs (check_address) and then handed to the opener as
// an argument vector (address_command): the address is one argument of its own, never text for
// a shell, so characters such as ; | $ ` in it reach the program unchanged.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace platform {

// Succeeds when `address` may be opened, else says what is wrong with it. Allowed schemes, in any
// case: http and https (with a host), mailto and market (with something after the colon). Control
// characters and addresses over kMaxAddressLength bytes are refused.
Status check_address(std::string_view address);
inline constexpr std::size_t kMaxAddressLength = 2048;

// The program and its arguments that open a checked address on a Linux desktop.
std::vector<std::string> address_command(std::string_view address);

class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    // Starts `argv` (argv[0] looked up on PATH) and returns at once; fails with why it could
    // not start.
    virtual Status open(const std::vector<std::string>& argv) = 0;
};

}  // namespace platform
