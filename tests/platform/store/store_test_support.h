#pragma once

// Helpers shared by the store tests: a scratch folder, exact comparison of stored values and
// another process that holds a store file locked.

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>

#include "platform/core/key_value_store.h"

namespace platform::store_test {

using TempDir = test_support::TempDir;

// Floats compare by their bits, so -0.0 and 0.0 differ and a NaN equals itself.
inline bool same_value(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb);
    }
    return a == b;
}

inline std::string describe(const StoredValue& value) {
    return std::string(stored_type_name(value)) + " " + format_stored_value(value);
}

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A child process that opens `file` in exclusive locking mode, runs `sql` (a write, which takes
// the lock) and keeps the file locked against every reader and writer until the holder is
// destroyed. ready() says whether the child got that far.
class LockHolder {
public:
    LockHolder(const std::filesystem::path& file, const std::string& sql) {
        int to_parent[2];
        int to_child[2];
        if (pipe(to_parent) != 0 || pipe(to_child) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(to_parent[0]);
            close(to_child[1]);
            sqlite3* db = nullptr;
            const std::string locked = "PRAGMA locking_mode = EXCLUSIVE; " + sql;
            char answer =
                sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, locked.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
                    ? 'y'
                    : 'n';
            if (write(to_parent[1], &answer, 1) == 1) {
                while (read(to_child[0], &answer, 1) < 0 && errno == EINTR) {
                }
            }
            _exit(0);  // without closing: the lock and the -wal stay as a running program left them
        }
        close(to_parent[1]);
        close(to_child[0]);
        release_fd_ = to_child[1];
        char answer = 'n';
        ready_ = pid_ > 0 && read(to_parent[0], &answer, 1) == 1 && answer == 'y';
        close(to_parent[0]);
    }
    ~LockHolder() {
        if (release_fd_ >= 0) {
            close(release_fd_);
        }
        if (pid_ > 0) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    int release_fd_ = -1;
    bool ready_ = false;
};

}  // namespace platform::store_test
