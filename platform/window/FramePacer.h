#pragma once
// Keeps the frame loop at a steady rate by sleeping until each frame is due, so a game
// without vertical sync does not spin a processor core. After a stall it starts afresh
// instead of rushing through the frames it missed.
#include <chrono>
#include <functional>

namespace eng {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int FALLBACK_RATE = 60;

    // The clock a pacer reads and the sleep it waits with: the steady clock and a real sleep,
    // unless a test brings a simulated pair.
    struct Timing {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::time_point)> sleepUntil;
        static Timing Real();
    };

    FramePacer();
    explicit FramePacer(Timing timing);
    FramePacer(std::function<Clock::time_point()> now, std::function<void(Clock::time_point)> sleepUntil);

    // Seconds per frame: the fps setting when above 0, otherwise the display's refresh
    // rate (60 when unknown) divided by the vertical-sync count when that is above 1.
    static double TargetPeriod(int fpsSetting, int vsyncCount, int displayRate);

    // Waits until the next frame is due and returns the seconds since the previous call
    // returned (on the first call, the time it waited).
    double Pace(double period);

private:
    std::function<Clock::time_point()> now;
    std::function<void(Clock::time_point)> sleepUntil;
    bool started = false;
    Clock::time_point deadline;
    Clock::time_point last;
};

}  // namespace eng
