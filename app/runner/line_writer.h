#pragma once

// Whole lines to one stream, from any thread: the platform log's sink and the script runner's
// own output share it, so lines never interleave mid-line. Each line is flushed as written.

#include <mutex>
#include <ostream>
#include <string_view>

namespace platform {

class LineWriter {
public:
    // `out` must outlive the writer.
    explicit LineWriter(std::ostream& out) : out_(out) {}

    void write(std::string_view line);

private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace platform
