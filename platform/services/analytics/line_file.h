#pragma once

// A file that only grows by whole lines.
//
// Each line goes to the file with a single write(2) on a descriptor opened with O_APPEND, so a
// process that dies at any moment leaves either the whole line or none of it, and other
// processes appending to the same file never split it. A file whose last line has no newline
// (written by something else) gets one in front of the first line appended. Any thread.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace platform {

class LineFile {
public:
    // Opens `path` for appending, creating it (not its folder) when missing. A file that cannot
    // be opened leaves error() set and every append refused.
    explicit LineFile(std::filesystem::path path);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool is_open() const { return fd_ >= 0; }
    // Why the file could not be opened; "" when it is open.
    const std::string& error() const { return error_; }

    // Appends `line`, which must not contain a newline, and a newline; fails with what went
    // wrong: a refused line or a failed write leaves nothing in the file; a write cut short by a
    // full disk leaves part of the line, and the next one starts on a line of its own.
    Status append(std::string_view line);

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::string error_;
    std::mutex mutex_;
    bool needs_newline_ = false;
};

}  // namespace platform
