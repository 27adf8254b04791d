/*
 * Gives the bus a static front: each call goes to the table of the one shared instance.
 */
#pragma once
// The game's message bus: Send::SendMsg(SendType::GoldChange, {change, gold}).
#include "core/bus/BaseSend.h"
#include "core/bus/SendType.h"

class Send : public BaseSend<SendType, Send> {
public:
    static void RegisterMsg(SendType type, const BroadcastCallBack& callback) {
        Instance().BaseRegisterMsg(type, callback);
    }
    static void UnregisterMsg(SendType type, const BroadcastCallBack& callback) {
        Instance().BaseUnregisterMsg(type, callback);
    }
    // Handlers run inside this call, in the order they registered; without subscribers nothing
    // happens.
    static void SendMsg(SendType type, const Payload& payload) { Instance().BaseSendMsg(type, payload); }
};
