#pragma once
// The autoplayer's record of a run, from what the HUD and the farm show: gold earned (the
// HUD's gold going up) and spent (going down), fish caught (a fish counter going up) and sold
// (going down) per kind, the unlocks and merges and when they came, and how long the farmer
// stood idle. Prints one JSON line every minute of game time and a summary at the end.
#include "app/BotEyes.h"

#include <nlohmann/json.hpp>

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class BotStats {
public:
    explicit BotStats(std::ostream& output) : out(output) {}

    // Takes in what the bot sees at game time `now` (seconds since the run began); `idle`:
    // the bot had nothing to do for the `dt` seconds before. `doing` goes into the minute lines.
    void Observe(const BotEyes::Sight& sight, double now, double dt, bool idle, const std::string& doing);
    // Game time of the last change that counts as progress: gold, fish, an unlock or a merge.
    double LastProgress() const { return lastProgress; }
    void FarmBought(double now);

    // {"botSummary": {...}} with `result` ("farm bought", "time up", "stuck") and the exit code.
    nlohmann::json Summary(const std::string& result, int exitCode, double now) const;
    void Print(const nlohmann::json& line) const;

private:
    nlohmann::json Minute(int minute, double now, const std::string& doing) const;

    std::ostream& out;
    bool started = false;
    double lastProgress = 0;
    int gold = 0;
    std::array<int, 4> carried{};
    int unlocks = 0;
    int merges = 0;
    int ponds = 0;

    long long earned = 0;
    long long spent = 0;
    std::array<long long, 4> caught{};
    std::array<long long, 4> sold{};
    std::vector<double> unlockTimes;
    std::vector<double> mergeTimes;
    std::optional<double> wholeFarm;
    double idleSeconds = 0;
    int minutesPrinted = 0;
    long long earnedAtLastMinute = 0;
    std::vector<long long> goldPerMinute;
};
