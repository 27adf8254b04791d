/*
 * Paces a loop against a deadline that moves on by one period per call. Waiting until a point in
 * time, not for a length of time, keeps small delays from adding up.
 */
#include "platform/window/FramePacer.h"

#include <thread>

namespace eng {

FramePacer::Timing FramePacer::Timing::Real() {
    return {[] { return Clock::now(); }, [](Clock::time_point t) { std::this_thread::sleep_until(t); }};
}

FramePacer::FramePacer() : FramePacer(Timing::Real()) {}

FramePacer::FramePacer(Timing timing) : FramePacer(std::move(timing.now), std::move(timing.sleepUntil)) {}

FramePacer::FramePacer(std::function<Clock::time_point()> clock, std::function<void(Clock::time_point)> sleep)
    : now(std::move(clock)), sleepUntil(std::move(sleep)) {}

double FramePacer::TargetPeriod(int fpsSetting, int vsyncCount, int displayRate) {
    if (fpsSetting > 0) return 1.0 / fpsSetting;
    const int rate = displayRate > 0 ? displayRate : FALLBACK_RATE;
    // A count of 2 at 60 Hz gives 2/60 s, or 30 frames a second.
    return (vsyncCount > 1 ? vsyncCount : 1) / static_cast<double>(rate);
}

double FramePacer::Pace(double period) {
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    const Clock::time_point t = now();
    if (!started) {
        started = true;
        deadline = t;
        last = t;
    }
    // With a 10 ms step and a new deadline of 110, arriving at 115 keeps it, so 120 comes next;
    // arriving at 125 resets it to 125.
    deadline += step;
    // A frame that ran a little late is made up by the next one; a long stall is not.
    if (deadline + step < t) deadline = t;
    if (deadline > t) sleepUntil(deadline);
    // Read again after the sleep, so oversleeping is counted in the result.
    const Clock::time_point after = now();
    const double seconds = std::chrono::duration<double>(after - last).count();
    last = after;
    return seconds;
}

}  // namespace eng
