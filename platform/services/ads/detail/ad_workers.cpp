#include "platform/services/ads/detail/ad_workers.h"

#include <algorithm>
#include <exception>

namespace platform::detail {

AdWorkers::AdWorkers(AdClock clock, std::function<void(std::string_view)> report)
    : clock_(clock), report_(std::move(report)), start_time_(std::chrono::steady_clock::now()) {}

AdWorkers::~AdWorkers() {
    stop();
}

void AdWorkers::start(int threads) {
    for (int i = 0; i < threads; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

void AdWorkers::stop() {
    Queue dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    woken_.notify_all();
    progressed_.notify_all();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    workers_.clear();
}

double AdWorkers::now() const {
    std::lock_guard lock(mutex_);
    return now_locked();
}

double AdWorkers::now_locked() const {
    if (clock_ == AdClock::kWall) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time_)
            .count();
    }
    return manual_now_;
}

bool AdWorkers::due_locked() const {
    return !queue_.empty() && queue_.begin()->first.first <= now_locked();
}

void AdWorkers::schedule(double delay, std::uint64_t strand, std::function<void()> run) {
    std::unique_lock lock(mutex_);
    if (stopping_) {
        return;
    }
    const double due = now_locked() + delay;
    const auto placed =
        queue_.emplace(std::make_pair(due, next_sequence_++), Task{strand, std::move(run)}).first;
    // A worker is needed at once only for a task that is due and may run; on the wall clock a
    // new earliest task also moves the time the idle workers sleep until.
    const bool wake = (delay <= 0.0 && delivering_locked()) ||
                      (clock_ == AdClock::kWall && placed == queue_.begin());
    lock.unlock();
    if (wake) {
        woken_.notify_all();
    }
}

void AdWorkers::advance_to(double seconds) {
    std::unique_lock lock(mutex_);
    ++delivering_;
    // Step from one due time to the next, so that what a task schedules is timed from when that
    // task was due, not from the end of the step.
    while (!stopping_ && !queue_.empty() && queue_.begin()->first.first <= seconds) {
        manual_now_ = std::max(manual_now_, queue_.begin()->first.first);
        woken_.notify_all();
        wait_until_quiet(lock);
    }
    manual_now_ = std::max(manual_now_, seconds);
    // Nothing has come due, so no worker is woken; on the wall clock a task queued with no
    // delay from another thread may still be running.
    wait_until_quiet(lock);
    --delivering_;
}

void AdWorkers::settle() {
    std::unique_lock lock(mutex_);
    ++delivering_;
    woken_.notify_all();
    wait_until_quiet(lock);
    --delivering_;
}

void AdWorkers::wait_until_quiet(std::unique_lock<std::mutex>& lock) {
    progressed_.wait(lock, [this] { return stopping_ || (!due_locked() && running_ == 0); });
}

void AdWorkers::work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const double now = now_locked();
        // The first due task whose strand is free; failing that, the first task not yet due.
        auto next = queue_.begin();
        while (next != queue_.end() && next->first.first <= now &&
               busy_strands_.count(next->second.strand) != 0) {
            ++next;
        }
        if (next != queue_.end() && next->first.first <= now && delivering_locked()) {
            Task task = std::move(next->second);
            queue_.erase(next);
            const std::uint64_t strand = task.strand;
            busy_strands_.insert(strand);
            ++running_;
            lock.unlock();
            try {
                task.run();
            } catch (const std::exception& e) {
                report_(e.what());
            } catch (...) {
                report_("an exception that is not a std::exception");
            }
            task = {};
            lock.lock();
            busy_strands_.erase(strand);
            --running_;
            if (due_locked() && delivering_locked()) {
                // A due task may have waited for this strand, or for a second worker.
                woken_.notify_all();
            } else if (running_ == 0) {
                progressed_.notify_all();
            }
            continue;
        }
        if (clock_ == AdClock::kWall && next != queue_.end()) {
            const auto due =
                start_time_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(next->first.first));
            woken_.wait_until(lock, due);
        } else {
            woken_.wait(lock);
        }
    }
}

}  // namespace platform::detail
