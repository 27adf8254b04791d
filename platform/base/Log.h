#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level;
  std::string text;

  bool operator==(const LogLine&) const = default;
};

// The engine's log: plain text lines "[I] text", "[W] text", "[E] text" on stderr, in an
// optional log file and in every live LogCapture. Text is kept byte for byte. Safe to call
// from any thread; each line is written whole.
class Log {
public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Appends every later line to this file too (created with its folders). Returns false and
  // writes an error line (always also on stderr) when the file cannot be opened; a log file
  // opened before stays in use then. The file is flushed after each line so a killed
  // process loses nothing.
  static bool OpenFile(const std::filesystem::path& file);
  static void CloseFile();
  static void SetEchoToStderr(bool on);  // default on

  // "[I] ", "[W] " or "[E] ".
  static std::string_view Prefix(LogLevel level);

private:
  static void Emit(LogLevel level, std::string_view text, bool forceStderr);
};

// Collects every line written while it lives (tests, the scenario driver's `log` command).
// Captures nest: a line goes to every capture alive when it is written. A capture may end
// in any order. Neither copyable nor movable, since the log refers to it by address.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines so far. Read it while no other thread is logging (TakeLines is the safe way
  // to collect from a capture that other threads write into).
  const std::vector<LogLine>& Lines() const;
  std::vector<LogLine> TakeLines();  // returns and clears
  bool Contains(std::string_view fragment) const;  // any line containing fragment
  std::size_t IndexOf(std::string_view fragment) const;  // first line containing it, npos when none

  static constexpr std::size_t npos = std::string_view::npos;

private:
  friend class Log;
  std::vector<LogLine> lines;
};

}  // namespace eng
