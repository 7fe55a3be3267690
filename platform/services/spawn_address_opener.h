#pragma once

// Opens addresses by starting a program with posix_spawnp: no shell is involved. The child is
// reaped by a detached thread, so a slow opener never holds up a frame.

#include "platform/services/address_opener.h"

namespace platform {

class SpawnAddressOpener : public AddressOpener {
public:
    Status open(const std::vector<std::string>& argv) override;
};

}  // namespace platform
