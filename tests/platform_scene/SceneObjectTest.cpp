#include "platform/scene/Engine.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { eng::Engine e; EXPECT_TRUE(eng::Engine::Exists()); }
