/*
 * Checks that LocalSave keeps bools as ints and files an enumerator key under its name.
 */
#include "core/refdata/RefEnums.h"
#include "core/save/LocalSave.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

TEST(LocalSave, BoolsAreIntsAndOnlyOneIsTrue) {
    eng::Engine engine;  // the store is the engine's
    LocalSave::SetInt("flag", 2);
    // The fallback is the opposite of the expected answer, so the false must come from the stored
    // 2.
    EXPECT_FALSE(LocalSave::GetBool("flag", true));
    LocalSave::SetInt("flag", 1);
    EXPECT_TRUE(LocalSave::GetBool("flag", false));
    EXPECT_TRUE(LocalSave::GetBool("absent", true));
    EXPECT_FALSE(LocalSave::GetBool("absent", false));
    LocalSave::SetBool("flag", false);
    EXPECT_EQ(LocalSave::GetInt("flag", -1), 0);
}

TEST(LocalSave, EnumerationKeysUseTheirNames) {
    eng::Engine engine;  // the store is the engine's
    LocalSave::SetInt(TaskType::BestScore, 42);
    // Written by enumerator and read by string: both forms reach one entry.
    EXPECT_EQ(LocalSave::GetInt("BestScore", 0), 42);
    EXPECT_EQ(LocalSave::GetInt(TaskType::BestScore, 0), 42);
    EXPECT_FALSE(LocalSave::HasKey("never written"));
    LocalSave::DeleteAll();
    EXPECT_FALSE(LocalSave::HasKey("BestScore"));
}
