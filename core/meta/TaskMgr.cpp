/*
 * Completes tasks as progress values change. The message names just the task kind; the value comes
 * from LocalSave, so senders must save before they send.
 */
#include "core/meta/TaskMgr.h"

#include "core/bus/Send.h"
#include "core/save/LocalSave.h"

void TaskMgr::Init() {
    tasks.clear();
    for (const auto& [id, ref] : RefTask::cacheMap)
        tasks.push_back({ref, LocalSave::GetBool("TaskComplete" + std::to_string(id), false)});
    InitMsg();
}

void TaskMgr::InitMsg() {
    Send::RegisterMsg(SendType::TaskValueChange, BroadcastCallBack(this, &TaskMgr::OnTaskValueChange));
}

void TaskMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::TaskValueChange, BroadcastCallBack(this, &TaskMgr::OnTaskValueChange));
}

void TaskMgr::OnTaskValueChange(const Payload& payload) {
    const TaskType kind = At(payload, 0).AsEnum<TaskType>();
    const int progress = LocalSave::GetInt(kind, 0);
    for (TaskState& task : tasks) {
        // Reaching the condition is enough: with Condition 5, progress 4 is skipped and 5
        // completes.
        if (task.complete || task.ref->TaskType != kind || progress < task.ref->Condition) continue;
        // Marked and saved before sending, so a progress message raised by a listener cannot
        // complete this task twice.
        task.complete = true;
        LocalSave::SetBool("TaskComplete" + std::to_string(task.ref->TaskId), true);
        Send::SendMsg(SendType::TaskComplete, {task.ref->TaskId});
    }
}
