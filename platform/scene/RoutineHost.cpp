/*
 * Steps coroutines frame by frame: an awaiter writes its wake condition into the promise, Due
 * reads it, and Step resumes the handle and reports whether more is to come. Start runs the first
 * step and lists what is left; Resume then makes one pass over that list per call. Entries can be
 * copied because their handles are bare pointers, so each coroutine has to be destroyed in exactly
 * one place: Start, Resume or StopAll.
 */
#include "platform/scene/RoutineHost.h"

#include "platform/base/Log.h"
#include "platform/scene/Time.h"

#include <algorithm>

namespace eng {

namespace {
// Waits are compared with a little slack so that 0.1 + 0.1 + ... reaches its mark on time.
constexpr double TIME_SLACK = 1e-6;
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitSeconds wait) {
    unscaledWait = wait.unscaled;
    wakeTime = (wait.unscaled ? Time::UnscaledTime() : Time::TimeSinceStart()) + wait.seconds;
    // A 0 s wait set on frame 10 has reached its time already; this gate still holds it until
    // frame 11.
    earliestFrame = Time::FrameCount() + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    unscaledWait = false;
    wakeTime = 0;
    earliestFrame = Time::FrameCount() + 1;
    return {};
}

RoutineHost::~RoutineHost() { StopAll(); }

bool RoutineHost::Step(Entry& entry) {
    entry.handle.resume();
    auto& promise = entry.handle.promise();
    // The coroutine stays suspended at its end, so the promise can still be read after a failure
    // or a normal finish.
    if (promise.failure) {
        try {
            std::rethrow_exception(promise.failure);
        } catch (const std::exception& e) {
            Log::Error(std::string("Routine failed: ") + e.what());
        } catch (...) {
            Log::Error("Routine failed with an unknown exception");
        }
        return false;
    }
    return !entry.handle.done();
}

RoutineHost::Id RoutineHost::Start(Routine routine, ObjectRef owner) {
    if (!routine.Valid()) return 0;
    Entry entry{nextId++, routine.Release(), owner, static_cast<bool>(owner)};
    if (!Step(entry)) {
        entry.handle.destroy();
        return entry.id;
    }
    running.push_back(entry);
    return entry.id;
}

void RoutineHost::Stop(Id id) {
    auto it = std::find_if(running.begin(), running.end(), [id](const Entry& e) { return e.id == id; });
    if (it == running.end()) return;
    // Mark only: Resume may be iterating; the handle is freed there or in StopAll.
    it->owned = true;
    // An owned entry without an owner is what Resume and IsRunning take for a stopped routine, so
    // this also works for one started without an owner.
    it->owner.Reset();
}

void RoutineHost::StopAll() {
    // Moved out first, so coroutine locals whose destructors call back into the host find no entry
    // left.
    auto all = std::move(running);
    running.clear();
    for (Entry& e : all) e.handle.destroy();
}

bool RoutineHost::IsRunning(Id id) const {
    return std::any_of(running.begin(), running.end(),
                       [id](const Entry& e) { return e.id == id && !(e.owned && !e.owner); });
}

bool RoutineHost::Due(const Entry& entry) const {
    const auto& p = entry.handle.promise();
    if (Time::FrameCount() < p.earliestFrame) return false;
    const double now = p.unscaledWait ? Time::UnscaledTime() : Time::TimeSinceStart();
    // With a wake time of 2.5, a clock at 2.4999995 counts as due.
    return now + TIME_SLACK >= p.wakeTime;
}

void RoutineHost::Resume() {
    // Routines started during this pass wait for the next frame (they already ran their first step).
    const std::size_t count = running.size();
    std::vector<Id> finished;
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry = running[i];  // copy: Start may grow the vector while this one runs
        // Checked when its turn comes, so a routine stopped by an earlier one in this pass is not
        // stepped again.
        if (entry.owned && !entry.owner) {
            finished.push_back(entry.id);
            continue;
        }
        if (!Due(entry)) continue;
        if (!Step(entry)) finished.push_back(entry.id);
    }
    if (finished.empty()) return;
    std::vector<Entry> keep;
    keep.reserve(running.size());
    for (Entry& e : running) {
        if (std::find(finished.begin(), finished.end(), e.id) != finished.end())
            e.handle.destroy();
        else
            keep.push_back(e);
    }
    running = std::move(keep);
}

}  // namespace eng
