/*
 * Builds each line with its newline in memory and hands it to one write(), under a mutex that also
 * guards needs_newline_. That flag links the calls: the constructor or a short write sets it, and
 * the next successful append pays the missing newline.
 */
#include "platform/services/analytics/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string describe_errno(int error) {
    return std::strerror(error);
}

}  // namespace

LineFile::LineFile(std::filesystem::path path) : path_(std::move(path)) {
    do {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = "cannot open " + path_.string() + ": " + describe_errno(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && info.st_size > 0) {
        // fd_ is write-only and cannot be read from, so the last byte is fetched through a second,
        // short-lived descriptor.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (reader >= 0) {
            char last = '\n';
            if (::pread(reader, &last, 1, info.st_size - 1) == 1) {
                needs_newline_ = last != '\n';
            }
            ::close(reader);
        }
    }
}

LineFile::~LineFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Status LineFile::append(std::string_view line) {
    if (fd_ < 0) {
        return make_error(error_);
    }
    if (line.find('\n') != std::string_view::npos) {
        return make_error("a line to " + path_.string() + " may not contain a newline");
    }
    std::lock_guard lock(mutex_);
    std::string whole;
    // Room for a newline on either side: "abc" after an unfinished line goes out as "\nabc\n", 5
    // bytes.
    whole.reserve(line.size() + 2);
    if (needs_newline_) {
        whole += '\n';
    }
    whole += line;
    whole += '\n';
    ssize_t written = -1;
    // An interrupted write that returns -1 has written nothing, so repeating it cannot duplicate
    // the line.
    do {
        written = ::write(fd_, whole.data(), whole.size());
    } while (written < 0 && errno == EINTR);
    // Returns with needs_newline_ unchanged, so a newline still owed is added by the next append.
    if (written < 0) {
        return make_error("cannot write to " + path_.string() + ": " + describe_errno(errno));
    }
    needs_newline_ = false;
    if (static_cast<std::size_t>(written) != whole.size()) {
        // Only a full disk or a file size limit cuts a write to a regular file short; the next
        // line starts on a line of its own.
        needs_newline_ = true;
        return make_error("short write to " + path_.string() + ": " + std::to_string(written) +
                          " of " + std::to_string(whole.size()) + " bytes");
    }
    return {};
}

}  // namespace platform
