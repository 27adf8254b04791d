/*
 * Checks what other processes can count on once a settings write has returned. A forked child
 * writes through its own store while the parent waits for it, talks to it over pipes or kills it,
 * then reads the same file. Numbers sent through a pipe serve as receipts: the child sends one
 * after its writes return, so what the parent received must be found in the file. A child ends by
 * _exit or by a signal, so it neither runs destructors nor goes on to the remaining tests.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"
#include "tests/platform_store/StoreTestSupport.h"
#include "tests/support/ChildProcess.h"

// Other processes on the same store file. Children are forked before the parent opens
// the file, so no SQLite state crosses a fork; each child opens its own store.
namespace {

using eng::LogCapture;
using eng::SettingsStore;

class SettingsStoreProcessTest : public store_test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    file = dir / "settings.db";
  }
  std::filesystem::path file;
};

using test_support::ChildGuard;
using test_support::ReceiveInt;
using test_support::SendInt;
using test_support::WaitFor;

TEST_F(SettingsStoreProcessTest, ASecondProcessReadsWhatTheFirstWrote) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    eng::Log::SetEchoToStderr(false);
    SettingsStore writer;
    // The exit code carries a failure to the parent, which accepts only 0.
    if (!writer.Open(file)) _exit(1);
    writer.SetInt("Gold", 1234);
    writer.SetFloat("OrvoBundle_HighScore", 98.5f);
    writer.SetString("OrvoBundle_Level", "第1关");
    writer.SetInt("replaced", 1);
    writer.SetString("replaced", "text now");
    _exit(0);  // no Close: what returned must already be in the file
  }
  ChildGuard guard(child);
  const int status = WaitFor(child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  SettingsStore reader;
  ASSERT_TRUE(reader.Open(file));
  EXPECT_EQ(reader.GetInt("Gold", 0), 1234);
  EXPECT_EQ(reader.GetFloat("OrvoBundle_HighScore", 0.0f), 98.5f);
  EXPECT_EQ(reader.GetString("OrvoBundle_Level", ""), "第1关");
  EXPECT_EQ(reader.GetString("replaced", ""), "text now");
  // A key holds one value of one kind: the later string replaced the integer, so reading it as an
  // integer gives the default.
  EXPECT_EQ(reader.GetInt("replaced", -1), -1);
}

TEST_F(SettingsStoreProcessTest, AnOpenStoreSeesAnotherProcessesWritesAtOnce) {
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each side closes the pipe ends it does not use. A reader sees the end of a pipe only when no
    // write end is left open, so a spare copy would leave it waiting after the other side is gone.
    close(toChild[1]);
    close(toParent[0]);
    eng::Log::SetEchoToStderr(false);
    int step = 0;
    if (!ReceiveInt(toChild[0], step)) _exit(1);  // the parent has opened the file
    SettingsStore writer;
    if (!writer.Open(file)) _exit(2);
    writer.SetInt("Gold", 7);
    SendInt(toParent[1], 1);
    if (!ReceiveInt(toChild[0], step)) _exit(3);
    writer.DeleteKey("Gold");
    writer.SetInt("Fish1", 2);
    SendInt(toParent[1], 2);
    _exit(0);
  }
  ChildGuard guard(child);
  close(toChild[0]);
  close(toParent[1]);

  SettingsStore reader;
  ASSERT_TRUE(reader.Open(file));
  // The parent writes 1 first, so that a value remembered from its own write would show up below
  // as 1 instead of 7.
  reader.SetInt("Gold", 1);
  int step = 0;
  SendInt(toChild[1], 0);
  ASSERT_TRUE(ReceiveInt(toParent[0], step));
  EXPECT_EQ(reader.GetInt("Gold", 0), 7);
  SendInt(toChild[1], 0);
  ASSERT_TRUE(ReceiveInt(toParent[0], step));
  EXPECT_FALSE(reader.HasKey("Gold"));
  EXPECT_EQ(reader.GetInt("Fish1", 0), 2);
  close(toChild[1]);
  close(toParent[0]);
  const int status = WaitFor(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SettingsStoreProcessTest, AProcessKilledMidStreamLosesNoWriteThatReturned) {
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(acks[0]);
    eng::Log::SetEchoToStderr(false);
    SettingsStore writer;
    if (!writer.Open(file)) _exit(1);
    // Keeps writing until killed; each number is sent only after its writes returned.
    for (int i = 0;; ++i) {
      writer.SetInt("Fish" + std::to_string(i), i);
      writer.SetInt("Gold", i);
      writer.SetString("Last", std::to_string(i));
      SendInt(acks[1], i);
    }
  }
  ChildGuard guard(child);
  // Without this the parent would itself hold a write end, and the loop that drains the pipe after
  // the kill would never finish.
  close(acks[1]);
  constexpr int KILL_AFTER = 300;
  int last = -1;
  int value = 0;
  // Counting starts at -1, so 300 receipts end with last at 299.
  while (last + 1 < KILL_AFTER && ReceiveInt(acks[0], value)) {
    ASSERT_EQ(value, last + 1);
    last = value;
  }
  ASSERT_EQ(last, KILL_AFTER - 1);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  const int status = WaitFor(child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // Numbers that were already in the pipe were confirmed too.
  while (ReceiveInt(acks[0], value)) last = value;
  close(acks[0]);
  // SQLite normally removes this log when the last connection closes. Finding it shows that the
  // reader below has to pick up writes from it.
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.db-wal"));  // the child never closed

  LogCapture capture;
  SettingsStore reader;
  ASSERT_TRUE(reader.Open(file));
  for (int i = 0; i <= last; ++i) ASSERT_EQ(reader.GetInt("Fish" + std::to_string(i), -1), i) << "write " << i << " lost";
  // Not an exact match: the kill can fall after a write returned but before its number was sent,
  // so the file may be one step ahead of the last receipt.
  EXPECT_GE(reader.GetInt("Gold", -1), last);
  EXPECT_GE(std::stoi(reader.GetString("Last", "-1")), last);
  EXPECT_TRUE(store_test::EntriesStartingWith(dir, "settings.db.broken").empty());
  for (const auto& line : capture.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST_F(SettingsStoreProcessTest, AKilledBatchLeavesAllOfItsWritesOrNone) {
  // Many kills, each at another moment of the writing, each followed by a check and a child
  // that carries on from what the file holds.
  constexpr int ROUNDS = 40;
  // Kept across rounds because the file is too: a later round must not fall behind what an earlier
  // one confirmed.
  int confirmed = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(acks[0]);
      eng::Log::SetEchoToStderr(false);
      SettingsStore writer;
      if (!writer.Open(file)) _exit(1);
      // Three keys that must always agree, written one by one inside each batch.
      for (int i = writer.GetInt("Fish1", 0) + 1;; ++i) {
        {
          // The batch ends with this inner block, before the number is sent. Sending from inside
          // it would confirm writes that are not yet complete as a group.
          eng::StoreBatch batch(writer);
          writer.SetInt("Fish1", i);
          writer.SetInt("BoxIndex", i);
          writer.SetString("Note", std::to_string(i));
        }
        SendInt(acks[1], i);
      }
    }
    ChildGuard guard(child);
    close(acks[1]);
    // Evaluated from left to right as (round % 7) * 5 + 1, so the rounds wait for 1, 6, 11, 16,
    // 21, 26 or 31 receipts and then start over.
    const int killAfter = 1 + round % 7 * 5;
    int value = 0;
    for (int n = 0; n < killAfter && ReceiveInt(acks[0], value); ++n) confirmed = value;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    WaitFor(child);
    while (ReceiveInt(acks[0], value)) confirmed = value;
    close(acks[0]);

    // This store goes out of scope at the end of the round, before the next fork.
    SettingsStore reader;
    ASSERT_TRUE(reader.Open(file));
    const int fish = reader.GetInt("Fish1", -1);
    // The file may be ahead, since a batch can finish without its number being sent: with 6
    // confirmed, 7 is fine if the other two keys also say 7.
    ASSERT_GE(fish, confirmed) << "round " << round << ": a confirmed batch was lost";
    ASSERT_EQ(reader.GetInt("BoxIndex", -1), fish) << "round " << round;
    ASSERT_EQ(reader.GetString("Note", ""), std::to_string(fish)) << "round " << round;
  }
}

}  // namespace
