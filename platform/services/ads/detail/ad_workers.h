#pragma once

#if !defined(ARMY_INSIDE_PLATFORM_SERVICES_ADS)
#error "platform/services/ads/detail/ is private to platform/services/ads and its tests"
#endif

// The worker threads of the ad simulator and the clock they follow. Internal to
// platform/services/ads.
//
// Tasks are queued with a delay on the clock and run on a worker once due, in order of due time
// and then of queueing. Tasks of one strand run one at a time, in that order; tasks of different
// strands may run at the same time on different workers. On the wall clock a task runs as soon as
// it is due; on the engine's and the manual clock only inside advance_to() and settle(), which
// wait for them, so that a task queued with no delay runs at a known point (the next advance or
// settle) and not alongside whatever the caller does next. Every member may be called from any
// thread, from a task too, except stop(), advance_to() and settle(), which wait for tasks.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/services/ads/ad_simulator.h"

namespace platform::detail {

class AdWorkers {
public:
    // `report` is told, on the worker, what a task threw; the task is dropped and the worker
    // goes on.
    AdWorkers(AdClock clock, std::function<void(std::string_view)> report);
    ~AdWorkers();
    AdWorkers(const AdWorkers&) = delete;
    AdWorkers& operator=(const AdWorkers&) = delete;

    void start(int threads);
    // Drops what is queued without running it, waits for the running tasks and joins the
    // workers. Queueing is ignored from then on.
    void stop();

    // Seconds since the workers were made, on their clock.
    double now() const;
    void schedule(double delay, std::uint64_t strand, std::function<void()> run);
    // AdClock::kEngine and kManual: moves the clock to `seconds` if that is later, stopping at
    // each due time on the way, and returns once everything due by then has run.
    void advance_to(double seconds);
    // Returns once nothing that is due is queued or running.
    void settle();

private:
    struct Task {
        std::uint64_t strand = 0;
        std::function<void()> run;
    };
    using Queue = std::map<std::pair<double, std::uint64_t>, Task>;  // by due time, then order

    double now_locked() const;
    bool due_locked() const;
    // Whether workers may run due tasks now.
    bool delivering_locked() const { return clock_ == AdClock::kWall || delivering_ > 0; }
    void wait_until_quiet(std::unique_lock<std::mutex>& lock);
    void work();

    const AdClock clock_;
    const std::function<void(std::string_view)> report_;
    const std::chrono::steady_clock::time_point start_time_;

    mutable std::mutex mutex_;
    std::condition_variable woken_;       // workers: a queued task came due or a strand came free
    std::condition_variable progressed_;  // advance_to() and settle(): nothing due is left
    Queue queue_;
    std::set<std::uint64_t> busy_strands_;
    int running_ = 0;
    bool stopping_ = false;
    double manual_now_ = 0.0;
    // advance_to() and settle() calls under way.
    int delivering_ = 0;
    std::uint64_t next_sequence_ = 1;
    std::vector<std::thread> workers_;
};

}  // namespace platform::detail
