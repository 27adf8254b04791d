#pragma once
// Tasks of the meta-progression services: each watches the progress value of its task kind.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "core/refdata/RefRecords.h"

#include <memory>
#include <vector>

struct TaskState {
    std::shared_ptr<RefTask> ref;
    bool complete = false;
};

class TaskMgr : public Singleton<TaskMgr> {
public:
    void Init();
    void InitMsg();
    void ClearMsg();
    const std::vector<TaskState>& Tasks() const { return tasks; }
    void OnTaskValueChange(const Payload& payload);

private:
    std::vector<TaskState> tasks;
};
