/*
 * Starts a program from an argument list and returns without waiting for it to exit. A detached
 * thread collects the exit status, which is discarded, so the child does not stay a zombie.
 */
#include "platform/services/spawn_address_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

Status SpawnAddressOpener::open(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return make_error("nothing to start");
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow argv's strings; posix_spawnp needs the list ended by a null pointer.
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value, not errno.
    const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        return make_error("cannot start " + argv[0] + ": " + std::strerror(error));
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

}  // namespace platform
