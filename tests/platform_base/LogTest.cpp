/*
 * Exercises the process-wide log through three outputs: in-memory captures, an appended file and
 * the echo to stderr. The capture tests write lines and compare what each live LogCapture
 * collected, in one case from several threads at once. The file tests run in a temporary folder
 * and read the log back while it is still open, so a line held in a buffer would fail them. Log
 * settings outlive a single test, so the fixture turns the echo off at the start and restores it
 * at the end.
 */
#include "platform/base/Log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using eng::Log;
using eng::LogCapture;
using eng::LogLevel;
using eng::LogLine;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder per test, removed afterwards; the log file is closed either way.
class LogFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "fishfarm-log-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and pattern holds the
    // real folder name only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    Log::CloseFile();
    Log::SetEchoToStderr(true);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

// Sends what this process writes to stderr into a file while it lives.
class StderrToFile {
public:
  explicit StderrToFile(const std::filesystem::path& path) {
    // Text already buffered belongs to the old target, so it is flushed before the descriptor
    // changes.
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    // Descriptor 2 now refers to the file and keeps it open after the fclose below, while saved
    // still refers to the original stderr.
    dup2(fileno(out), STDERR_FILENO);
    std::fclose(out);
  }
  ~StderrToFile() {
    // Flushing first sends the remaining text to the file; after the dup2 it would land on the
    // original stderr.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }

private:
  int saved;
};

TEST(LogCaptureTest, KeepsLevelsTextAndOrder) {
  LogCapture capture;
  Log::Info("first");
  Log::Warning(" leading blank kept");
  Log::Error("没有找到对象");
  Log::Write(LogLevel::Warning, "via Write");
  Log::Write(LogLevel::Info, "");
  const std::vector<LogLine> expected = {{LogLevel::Info, "first"},
                                         {LogLevel::Warning, " leading blank kept"},
                                         {LogLevel::Error, "没有找到对象"},
                                         {LogLevel::Warning, "via Write"},
                                         {LogLevel::Info, ""}};
  EXPECT_EQ(capture.Lines(), expected);
}

TEST(LogCaptureTest, SeesOnlyLinesWrittenWhileItLives) {
  Log::Info("before");
  std::vector<LogLine> lines;
  {
    LogCapture capture;
    Log::Info("during");
    lines = capture.Lines();
  }
  Log::Info("after");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "during");
}

// The lifetimes overlap: outer ends after "b" while inner goes on to collect "c" and "d". Ending a
// capture must therefore detach that one and not simply the newest. The third starts after the
// removal and sees only "d".
TEST(LogCaptureTest, NestedCapturesBothCollectAndMayEndInAnyOrder) {
  auto outer = std::make_unique<LogCapture>();
  Log::Info("a");
  auto inner = std::make_unique<LogCapture>();
  Log::Info("b");
  outer.reset();  // the outer one ends first
  Log::Info("c");
  auto third = std::make_unique<LogCapture>();
  Log::Info("d");

  ASSERT_EQ(inner->Lines().size(), 3u);
  EXPECT_EQ(inner->Lines()[0].text, "b");
  EXPECT_EQ(inner->Lines()[1].text, "c");
  EXPECT_EQ(inner->Lines()[2].text, "d");
  ASSERT_EQ(third->Lines().size(), 1u);
  EXPECT_EQ(third->Lines()[0].text, "d");
}

TEST(LogCaptureTest, TakeLinesClearsAndSearchFindsFirstMatch) {
  LogCapture capture;
  Log::Info("load Prefab/Level1");
  Log::Error("missing Prefab/Player");
  Log::Warning("again Prefab/Player");

  EXPECT_TRUE(capture.Contains("Prefab/Player"));
  EXPECT_EQ(capture.IndexOf("Prefab/Player"), 1u);
  EXPECT_EQ(capture.IndexOf("load"), 0u);
  EXPECT_EQ(capture.IndexOf("nowhere"), LogCapture::npos);
  EXPECT_FALSE(capture.Contains("nowhere"));

  // Taking the lines empties the capture but leaves it listening, so "next" below arrives at index
  // 0.
  const std::vector<LogLine> taken = capture.TakeLines();
  EXPECT_EQ(taken.size(), 3u);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_FALSE(capture.Contains("Prefab"));
  Log::Info("next");
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].text, "next");
}

TEST(LogCaptureTest, LinesFromManyThreadsArriveWhole) {
  LogCapture capture;
  constexpr int THREADS = 8;
  constexpr int LINES = 500;
  {
    // A jthread joins in its destructor, so the end of this scope waits for all writers and the 8
    // * 500 = 4000 lines are complete before they are taken.
    std::vector<std::jthread> threads;
    for (int t = 0; t < THREADS; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < LINES; ++i) Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
      });
    }
  }
  const std::vector<LogLine> lines = capture.TakeLines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(THREADS * LINES));
  // Each thread's lines are intact and in its own order.
  std::vector<int> next(THREADS, 0);
  for (const LogLine& line : lines) {
    int t = -1;
    int i = -1;
    ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &t, &i), 2) << line.text;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, THREADS);
    // next[t] is the line number due from thread t. Threads may interleave freely, but a lost,
    // repeated or swapped line within one thread breaks its count.
    EXPECT_EQ(i, next[t]++);
  }
}

TEST_F(LogFileTest, WritesPrefixedLinesIntoANewFileInNewFolders) {
  const auto file = dir / "logs" / "deep" / "game.log";
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Info("hello");
  // The prefix ends in a blank of its own, so the file shows two blanks after [W].
  Log::Warning(" blank first");
  Log::Error("金币不足");
  // Read while still open: every line must already be on disk.
  EXPECT_EQ(ReadFile(file), "[I] hello\n[W]  blank first\n[E] 金币不足\n");
  Log::CloseFile();
  Log::Info("not in the file");
  EXPECT_EQ(ReadFile(file), "[I] hello\n[W]  blank first\n[E] 金币不足\n");
}

TEST_F(LogFileTest, AppendsToAnExistingFile) {
  const auto file = dir / "game.log";
  { std::ofstream(file) << "[I] old run\n"; }
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Info("new run");
  EXPECT_EQ(ReadFile(file), "[I] old run\n[I] new run\n");
}

TEST_F(LogFileTest, ReopeningSwitchesFiles) {
  const auto first = dir / "first.log";
  const auto second = dir / "second.log";
  ASSERT_TRUE(Log::OpenFile(first));
  Log::Info("one");
  ASSERT_TRUE(Log::OpenFile(second));
  Log::Info("two");
  EXPECT_EQ(ReadFile(first), "[I] one\n");
  EXPECT_EQ(ReadFile(second), "[I] two\n");
}

TEST_F(LogFileTest, UnopenableFileFailsWithAnErrorOnStderrAndKeepsThePreviousFile) {
  const auto good = dir / "good.log";
  const auto blocker = dir / "not-a-folder";
  { std::ofstream(blocker) << "a plain file"; }
  ASSERT_TRUE(Log::OpenFile(good));

  const auto errFile = dir / "stderr.txt";
  LogCapture capture;
  bool opened = true;
  {
    StderrToFile redirect(errFile);  // echo is off, yet the log's own failure must show
    // The parent of this path is a plain file, so no folder can be made there. The second attempt
    // below fails differently: its path is an existing folder.
    opened = Log::OpenFile(blocker / "game.log");
    std::filesystem::create_directory(dir / "a-folder");
    EXPECT_FALSE(Log::OpenFile(dir / "a-folder"));
  }
  EXPECT_FALSE(opened);
  const std::string err = ReadFile(errFile);
  EXPECT_EQ(err.rfind("[E] ", 0), 0u) << err;
  EXPECT_NE(err.find((blocker / "game.log").string()), std::string::npos) << err;
  EXPECT_NE(err.find((dir / "a-folder").string()), std::string::npos) << err;
  // Each failed open reports exactly one line, and captures receive it as well as stderr.
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);

  Log::Info("still here");
  const std::string text = ReadFile(good);
  // Only the presence of the line is checked, which leaves open whether the two failures were also
  // written to the good file.
  EXPECT_NE(text.find("[I] still here\n"), std::string::npos) << text;
}

TEST_F(LogFileTest, EchoesToStderrUnlessTurnedOff) {
  const auto errFile = dir / "stderr.txt";
  {
    StderrToFile redirect(errFile);
    Log::SetEchoToStderr(true);
    Log::Info("shown");
    Log::Warning("warned");
    Log::Error("failed");
    Log::SetEchoToStderr(false);
    Log::Info("hidden");
  }
  EXPECT_EQ(ReadFile(errFile), "[I] shown\n[W] warned\n[E] failed\n");
}

TEST_F(LogFileTest, AKilledProcessLosesNoLineItWrote) {
  const auto file = dir / "killed.log";
  // The child sends one byte through this pipe once its 100 lines are written. The parent blocks
  // on it, so the kill cannot come before the last line.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // _exit ends the child without running exit handlers or flushing stdio buffers copied from the
    // parent.
    if (!Log::OpenFile(file)) _exit(2);
    for (int i = 0; i < 100; ++i) Log::Info("line " + std::to_string(i));
    const char done = 'x';
    if (write(ready[1], &done, 1) != 1) _exit(3);
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that exits early makes the read below return 0 and
  // fail the assertion instead of blocking forever.
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  // SIGKILL cannot be caught, so no destructor or final flush runs in the child; what the file
  // holds was handed to the system line by line.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "[I] line " + std::to_string(i) + "\n";
  EXPECT_EQ(ReadFile(file), expected);
}

}  // namespace
