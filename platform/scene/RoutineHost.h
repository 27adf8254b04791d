#pragma once
// Runs routines: each is resumed on the first frame its wait is over, and dropped when it
// ends, when it fails (the failure is logged, other routines go on) or when the object it
// was started for is gone.
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Routine.h"

#include <cstdint>
#include <vector>

namespace eng {

class Time;

class RoutineHost {
public:
    using Id = std::uint64_t;

    RoutineHost() = default;
    ~RoutineHost();
    RoutineHost(const RoutineHost&) = delete;
    RoutineHost& operator=(const RoutineHost&) = delete;

    // Runs the routine's first step now; with an owner, the routine stops once the owner is gone.
    Id Start(Routine routine, ObjectRef owner = {});
    void Stop(Id id);
    void StopAll();
    bool IsRunning(Id id) const;
    std::size_t Count() const { return running.size(); }

    // One frame: resume every routine whose wait is over.
    void Resume();

private:
    struct Entry {
        Id id;
        Routine::Handle handle;
        ObjectRef owner;
        bool owned;
    };
    // Steps the coroutine; false when it is finished (or failed) and must be dropped.
    static bool Step(Entry& entry);
    bool Due(const Entry& entry) const;

    std::vector<Entry> running;
    Id nextId = 1;
};

}  // namespace eng
