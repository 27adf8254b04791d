#pragma once
// A synchronous publish/subscribe table keyed by message type. Dispatch calls a snapshot of
// the subscribers, so subscribing or unsubscribing during a dispatch changes only later ones;
// a handler that throws stops the rest of that dispatch and the exception reaches the sender.
#include "core/Singleton.h"
#include "core/bus/BroadcastCallBack.h"

#include <algorithm>
#include <map>
#include <vector>

template <class T, class K>
class BaseSend : public Singleton<K> {
public:
    std::map<T, std::vector<BroadcastCallBack>> broadcastTable;

    // Entries of destroyed component receivers are dropped first, so a dead one never keeps a
    // new subscriber out.
    void BaseRegisterMsg(T type, const BroadcastCallBack& callback) {
        auto& list = broadcastTable[type];
        std::erase_if(list, [](const BroadcastCallBack& entry) { return entry.IsDead(); });
        if (std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(callback);
    }

    void BaseUnregisterMsg(T type, const BroadcastCallBack& callback) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        auto& list = it->second;
        if (auto found = std::find(list.begin(), list.end(), callback); found != list.end()) list.erase(found);
    }

    void BaseSendMsg(T type, const Payload& payload) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        const std::vector<BroadcastCallBack> snapshot = it->second;
        for (const BroadcastCallBack& callback : snapshot) callback(payload);
    }
};
