#pragma once
// Records every message of one bus type, in order, while it lives.
#include "core/bus/Send.h"

#include <vector>

namespace test_support {

struct Journal {
    SendType type;
    std::vector<Payload> payloads;

    explicit Journal(SendType watched) : type(watched) { Send::RegisterMsg(type, BroadcastCallBack(this, &Journal::On)); }
    ~Journal() { Send::UnregisterMsg(type, BroadcastCallBack(this, &Journal::On)); }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void On(const Payload& payload) { payloads.push_back(payload); }
    std::size_t Count() const { return payloads.size(); }
    // The int elements of each payload, e.g. {{1, 6}, {1, 7}} for FishNumChange.
    std::vector<std::vector<int>> Ints() const {
        std::vector<std::vector<int>> out;
        for (const Payload& p : payloads) {
            std::vector<int> row;
            for (std::size_t i = 0; i < p.size(); ++i) row.push_back(At(p, i).AsInt());
            out.push_back(row);
        }
        return out;
    }
};

}  // namespace test_support
