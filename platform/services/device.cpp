/*
 * Keeps the device's state and passes its actions on to replaceable hooks: an opener for
 * addresses, a vibrator callback and a listener list for low memory. The memory size is settled
 * once in the constructor, from the settings or from /proc/meminfo, and changes later only through
 * its setter. Actions are written to the log, which is the only effect they have when no hook is
 * set.
 */
#include "platform/services/device.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <fstream>
#include <sstream>

#include "platform/core/component.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/services/spawn_address_opener.h"

namespace platform {

namespace {

constexpr long long kKilobytesPerMegabyte = 1024;

// Both ways to fail, an unreadable file and an unusable text, meet in one log line. The caller
// turns the empty result into 0 MB.
std::optional<int> read_system_memory_mb(Log& log) {
    std::ifstream file("/proc/meminfo");
    std::string error = "the file cannot be read";
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        const Result<int> mb = parse_meminfo_total_mb(text.str());
        if (mb) {
            return mb.value();
        }
        error = mb.error();
    }
    log.write("system memory unknown: /proc/meminfo: " + error + "; taking 0 MB");
    return std::nullopt;
}

}  // namespace

// Walks the text line by line without copying it. The first MemTotal line decides: it gives either
// the result or an error, and later lines are not looked at.
Result<int> parse_meminfo_total_mb(std::string_view meminfo) {
    std::size_t start = 0;
    while (start < meminfo.size()) {
        std::size_t end = meminfo.find('\n', start);
        if (end == std::string_view::npos) {
            end = meminfo.size();
        }
        std::string_view line = meminfo.substr(start, end - start);
        // Moved on before the line is tested, so that `continue` cannot loop on the same line.
        // After a last line without a newline this is past the end, which stops the loop.
        start = end + 1;
        if (!line.starts_with("MemTotal:")) {
            continue;
        }
        line.remove_prefix(9);
        while (!line.empty() && line.front() == ' ') {
            line.remove_prefix(1);
        }
        long long kilobytes = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
        // What from_chars left unread. After the spaces are dropped it must be exactly "kB", so a
        // missing unit or trailing text is an error.
        std::string_view unit(ptr, static_cast<std::size_t>(line.data() + line.size() - ptr));
        while (!unit.empty() && unit.front() == ' ') {
            unit.remove_prefix(1);
        }
        // from_chars accepts a minus sign, hence the separate test for negative numbers.
        if (ec != std::errc{} || kilobytes < 0 || unit != "kB") {
            return make_error("MemTotal is not a number of kB: \"" + std::string(line) + "\"");
        }
        // For example, 16384256 kB / 1024 gives 16000 MB, the remaining 256 kB being dropped.
        const long long mb = kilobytes / kKilobytesPerMegabyte;
        // Tested while still a long long, because the cast below would otherwise change the value.
        if (mb > INT32_MAX) {
            return make_error("MemTotal is too large");
        }
        return static_cast<int>(mb);
    }
    return make_error("no MemTotal line");
}

Device::Device(Log& log, const DeviceSettings& settings)
    : log_(log), graphics_memory_mb_(settings.graphics_memory_mb) {
    // Tests whether a size was given, not its value, so an explicit 0 is kept and the file is not
    // read.
    if (settings.system_memory_mb) {
        system_memory_mb_ = *settings.system_memory_mb;
    } else {
        system_memory_mb_ = read_system_memory_mb(log_).value_or(0);
    }
    if (!settings.headless) {
        opener_ = std::make_unique<SpawnAddressOpener>();
    }
}

Device& Device::of(Engine& engine) {
    return Services::of(engine).device();
}

void Device::vibrate() {
    ++vibrations_;
    log_.write("vibrate");
    if (vibrator_) {
        vibrator_();
    }
}

bool Device::open_address(std::string_view address) {
    // The check comes before the headless branch, so a bad address is refused in the same way with
    // or without an opener.
    if (const Status checked = check_address(address); !checked) {
        // Cuts a refused address to 200 characters to keep the log line short; a shorter one is
        // logged whole.
        log_.write("open address refused: \"" + std::string(address.substr(0, 200)) +
                   "\": " + checked.error());
        return false;
    }
    // No opener is the headless state, also reached by passing null to set_address_opener().
    // Logging then counts as handed on.
    if (!opener_) {
        log_.write("open address " + std::string(address));
        return true;
    }
    if (const Status opened = opener_->open(address_command(address)); !opened) {
        log_.write("open address " + std::string(address) + " failed: " + opened.error());
        return false;
    }
    return true;
}

void Device::set_address_opener(std::unique_ptr<AddressOpener> opener) {
    opener_ = std::move(opener);
}

void Device::request_quit() {
    // Repeated requests are allowed but logged once. Nothing in this class clears the flag again.
    if (!quit_requested_) {
        log_.write("quit requested");
    }
    quit_requested_ = true;
}

Device::ListenerId Device::add_low_memory_listener(std::function<void()> listener,
                                                   Handle<Component> owner) {
    return listeners_.add(std::move(listener), owner);
}

void Device::remove_low_memory_listener(ListenerId id) {
    listeners_.remove(id);
}

void Device::notify_low_memory() {
    // Receives only exceptions of listeners without an owner; raise() reports the others to their
    // owner's engine.
    listeners_.raise("low-memory listener", [this](const std::exception& e) {
        log_.write(std::string("exception in low-memory listener: ") + e.what());
    });
}

}  // namespace platform
