#pragma once
// Every test case starts in a fresh world, as it would in a process of its own, whichever
// cases ran before it in this one (shuffled or repeated). The engine's world (the store, the
// content root, the layer and component tables, the display, the caches) goes with the engine;
// what lives outside any engine is put back by ResetProcessState. The main of every test
// program (TestMain.cpp) calls it after each case, once it has checked that the case left no
// engine behind.
namespace test_support {

// The game's singletons and static tables (in the programs that have the game), the log's
// outputs and the random source, as a new process has them. Call it with no engine alive.
void ResetProcessState();

}  // namespace test_support
