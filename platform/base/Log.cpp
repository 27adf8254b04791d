/*
 * Formats a line once and hands it to stderr, the log file and the registered captures. All of
 * them hang off one state object with one mutex, which the public entry points take before calling
 * Emit. The mutex is not recursive, so code that already holds it must call Emit and not Write.
 */
#include "platform/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

namespace eng {

namespace {

// Everything the log shares between threads, behind one lock.
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool echo = true;
  // Not owned: a capture adds itself when constructed and removes itself when destroyed.
  std::vector<LogCapture*> captures;
};

// Built on first use, so logging also works during the initialisation of other statics.
LogState& State() {
  static LogState state;
  return state;
}

std::string FormatLine(LogLevel level, std::string_view text) {
  std::string line(Log::Prefix(level));
  line.append(text);
  line.push_back('\n');
  return line;
}

void WriteAll(std::FILE* out, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

}  // namespace

std::string_view Log::Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[I] ";
    case LogLevel::Warning: return "[W] ";
    case LogLevel::Error: return "[E] ";
  }
  // Reached just by a value cast from outside the enum.
  return "[?] ";
}

// Caller holds the lock. `forceStderr` is for the log's own failures, which must be seen
// even when echoing is off.
void Log::Emit(LogLevel level, std::string_view text, bool forceStderr) {
  LogState& state = State();
  const std::string line = FormatLine(level, text);
  if (state.echo || forceStderr) WriteAll(stderr, line);
  if (state.file != nullptr) WriteAll(state.file, line);
  for (LogCapture* capture : state.captures) capture->lines.push_back(LogLine{level, std::string(text)});
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  Emit(level, text, false);
}

bool Log::OpenFile(const std::filesystem::path& file) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);

  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  // Binary append keeps earlier content and writes the bytes unchanged.
  std::FILE* opened = error ? nullptr : std::fopen(file.c_str(), "ab");
  if (opened == nullptr) {
    // The reason is copied before Emit writes anything, since that output could change errno.
    const std::string reason = error ? error.message() : std::strerror(errno);
    Emit(LogLevel::Error, "Log: cannot open the log file \"" + file.string() + "\": " + reason, true);
    return false;
  }
  // The old file is closed after the new one has opened, so a failed switch leaves logging where
  // it was.
  if (state.file != nullptr) std::fclose(state.file);
  state.file = opened;
  return true;
}

void Log::CloseFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file != nullptr) std::fclose(state.file);
  state.file = nullptr;
}

void Log::SetEchoToStderr(bool on) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.echo = on;
}

LogCapture::LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.captures, this);
}

const std::vector<LogLine>& LogCapture::Lines() const { return lines; }

// Swapping under the lock means a line from another thread lands either in this batch or in the
// next, not in both.
std::vector<LogLine> LogCapture::TakeLines() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::vector<LogLine> taken;
  taken.swap(lines);
  return taken;
}

// Takes no lock here because IndexOf does; locking twice would deadlock.
bool LogCapture::Contains(std::string_view fragment) const { return IndexOf(fragment) != npos; }

// The index counts from the last TakeLines. An empty fragment matches the first line, if there is
// one.
std::size_t LogCapture::IndexOf(std::string_view fragment) const {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text.find(fragment) != std::string::npos) return i;
  }
  return npos;
}

}  // namespace eng
