/*
 * Kills a process in the middle of its writes, round after round on one folder, and checks that
 * nothing it had acknowledged is lost. In each round a forked writer stores a value, then the
 * number of that write, then sends the number through a pipe; the parent reads a random count of
 * them, sends SIGKILL and opens the folder itself. Keys and values follow from the round and write
 * numbers, so the parent can work out what must be there.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/store/open_store.h"
#include "store_test_support.h"

namespace platform {
namespace {

using store_test::describe;
using store_test::same_value;
using store_test::TempDir;

constexpr int kRounds = 50;
// Fixes how many acknowledgements each round waits for. Where the kill lands still varies, since
// the writer runs on meanwhile.
constexpr std::uint32_t kSeed = 20261223;
constexpr int kMaxAcknowledgements = 300;
constexpr int kExitStoreFailed = 3;

std::string key_for(int round, int write) {
    return "r" + std::to_string(round) + "/" + std::to_string(write);
}

// Cannot clash with key_for, whose keys end in a number: "r7/last" beside "r7/12".
std::string last_key(int round) {
    return "r" + std::to_string(round) + "/last";
}

// Takes int, float and text in turn: in round 7, write 12 gives 700012, write 13 gives 13.25 and
// write 14 a text. A quarter has an exact float form.
StoredValue value_for(int round, int write) {
    switch (write % 3) {
        case 0:
            return round * 100000 + write;
        case 1:
            return static_cast<float>(write) + 0.25f;
        default:
            return "round " + std::to_string(round) + " write " + std::to_string(write) +
                   " \"quoted\" \xC3\xBC";
    }
}

// Repeats until all bytes are out, as one call may take fewer or be interrupted.
bool write_exact(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Also false at end of file, which here means that the writer has gone.
bool read_exact(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The child: writes until it is killed, acknowledging each write once set_* has returned.
[[noreturn]] void run_writer(const std::filesystem::path& dir, int round, int ack_fd) {
    Log log;
    bool store_failed = false;
    // Any log line counts as a failure. Attached before open_store, so that trouble at opening is
    // caught too.
    log.add_sink([&store_failed](std::string_view) { store_failed = true; });
    const auto store = open_store(dir, log);
    for (std::int32_t write = 0; !store_failed; ++write) {
        const StoredValue value = value_for(round, write);
        const std::string key = key_for(round, write);
        if (const int* i = std::get_if<int>(&value)) {
            store->set_int(key, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            store->set_float(key, *f);
        } else {
            store->set_string(key, std::get<std::string>(value));
        }
        // Must follow the value: a kill between the two then leaves a value without its number,
        // not a number without its value.
        store->set_int(last_key(round), write);
        if (store_failed) {
            break;
        }
        if (!write_exact(ack_fd, &write, sizeof write)) {
            _exit(0);
        }
    }
    _exit(kExitStoreFailed);
}

// Kills and reaps the child if the test leaves early.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() {
        if (pid_ > 0) {
            kill_and_wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Returns the child's own exit status if it had ended before the signal. To be called once
    // only: pid_ is -1 afterwards, which keeps the destructor quiet but would make kill address
    // every process the user may signal.
    int kill_and_wait() {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

std::string describe_status(int status) {
    if (WIFEXITED(status)) {
        return "exited with " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "status " + std::to_string(status);
}

TEST(StoreCrash, KilledWriterLosesNoAcknowledgedWrite) {
    TempDir dir;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> acknowledgements(1, kMaxAcknowledgements);
    std::vector<int> last_of_round;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int wanted = acknowledgements(random);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            run_writer(dir.path(), round, fds[1]);
        }
        // With this copy open, read_exact would block after a writer that died instead of seeing
        // end of file.
        close(fds[1]);
        Child child(pid);
        for (std::int32_t expected = 0; expected < wanted; ++expected) {
            std::int32_t acknowledged = -1;
            if (!read_exact(fds[0], &acknowledged, sizeof acknowledged)) {
                close(fds[0]);
                FAIL() << "the writer stopped after " << expected
                       << " writes: " << describe_status(child.kill_and_wait());
            }
            ASSERT_EQ(acknowledged, expected);
        }
        const int status = child.kill_and_wait();
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << describe_status(status);

        Log log;
        LogRecorder recorder(log);
        // Has to recover from whatever the kill left without logging a line. It closes with the
        // round, since an SQLite connection must not be carried across the next fork.
        const auto store = open_store(dir.path(), log);
        EXPECT_TRUE(recorder.lines().empty()) << recorder.lines().front();
        const int last = store->get_int(last_key(round), -1);
        // Numbers start at 0, so after 5 acknowledgements last is at least 4; it is higher if the
        // writer got further before the kill.
        ASSERT_GE(last, wanted - 1);
        for (int write = 0; write <= last; ++write) {
            const std::string key = key_for(round, write);
            const StoredValue want = value_for(round, write);
            ASSERT_TRUE(store->has_key(key)) << key;
            StoredValue got;
            // The writer uses none of these fallbacks as a value, so a missing entry cannot pass
            // for a stored one.
            if (std::holds_alternative<int>(want)) {
                got = store->get_int(key, -1);
            } else if (std::holds_alternative<float>(want)) {
                got = store->get_float(key, -1.0f);
            } else {
                got = store->get_string(key, "absent");
            }
            ASSERT_TRUE(same_value(got, want)) << key << ": " << describe(got);
        }
        // last + 1 goes unchecked, as the kill may have come between its value and its number;
        // last + 2 cannot have been started.
        EXPECT_FALSE(store->has_key(key_for(round, last + 2)));
        // Rounds share one folder, so a later crash must not disturb what earlier rounds left.
        for (int earlier = 0; earlier < round; ++earlier) {
            EXPECT_EQ(store->get_int(last_key(earlier), -1),
                      last_of_round[static_cast<std::size_t>(earlier)]);
        }
        last_of_round.push_back(last);
    }
}

}  // namespace
}  // namespace platform
