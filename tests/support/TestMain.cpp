// The main of every test program: GoogleTest's, with a fresh world for each test case (see
// FreshProcess.h). Built twice: with FISHFARM_TESTS_HAVE_GAME for the programs that link the
// game, without it for the engine's own.
#include "tests/support/FreshProcess.h"

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/Engine.h"
#ifdef FISHFARM_TESTS_HAVE_GAME
#include "core/ISingleton.h"
#endif

#include <gtest/gtest.h>

#include <random>

namespace test_support {

void ResetProcessState() {
#ifdef FISHFARM_TESTS_HAVE_GAME
    ISingleton::ResetAll();
#endif
    eng::Log::CloseFile();
    eng::Log::SetEchoToStderr(true);
    // A new process seeds its random source from the device.
    eng::Random::Seed(std::random_device{}());
}

}  // namespace test_support

namespace {

class FreshWorldEachCase : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        EXPECT_FALSE(eng::Engine::Exists())
            << "an engine outlived this test case: its store, content root and tables would reach the next one";
        test_support::ResetProcessState();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listeners hear the end of a case newest first, so this one checks before the result
    // printer reports: a leak reads as a failure of the case that made it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorldEachCase);
    return RUN_ALL_TESTS();
}
