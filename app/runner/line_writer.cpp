/*
 * Writes and flushes each line while holding the lock.
 */
#include "app/runner/line_writer.h"

namespace platform {

void LineWriter::write(std::string_view line) {
    std::lock_guard lock(mutex_);
    out_ << line << '\n';
    out_.flush();
}

}  // namespace platform
