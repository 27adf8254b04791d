// The bus against a direct call: what a message costs over calling the handler yourself.
#include "core/bus/Send.h"

#include "BaselineReport.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks add the same rising value to a gold total, one through a handler registered on
// the bus and one through a plain member call, so the gap between them is the cost of the message.
struct Hud {
    long long gold = 0;
    void OnGoldChange(const Payload& p) { gold += At(p, 1).AsInt(); }
    void SetGold(int change, int value) { gold += value + change * 0; }
};

Hud& Receiver() {
    static Hud hud;
    static bool subscribed = false;
    // The library may call a benchmark function several times to settle its iteration count; the
    // flag keeps the static hud registered just once.
    if (!subscribed) {
        Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(&hud, &Hud::OnGoldChange));
        subscribed = true;
    }
    return hud;
}

void BusDispatch(benchmark::State& state) {
    Hud& hud = Receiver();
    int gold = 0;
    for (auto _ : state) {
        ++gold;
        Send::SendMsg(SendType::GoldChange, {1, gold});
    }
    benchmark::DoNotOptimize(hud.gold);
}

void DirectCall(benchmark::State& state) {
    Hud hud;
    Hud* volatile target = &hud;  // keeps the call from being folded away
    int gold = 0;
    for (auto _ : state) {
        ++gold;
        target->SetGold(1, gold);
    }
    benchmark::DoNotOptimize(hud.gold);
}

}  // namespace

BENCHMARK(DirectCall);
BENCHMARK(BusDispatch);
int main(int argc, char** argv) {
    // Times print in microseconds, so 4 decimals resolve 0.1 ns.
    return RunWithBaseline(argc, argv, {"per message", "BusDispatch", "bus dispatch", "DirectCall", "direct call", 4});
}
