#pragma once
// The autoplayer's record of a run, from what the HUD and the farm show: fish caught (a fish
// counter going up) and sold (going down) per kind, gold earned (the fish sold at the prices on
// the shop signs) and spent (what the price markers' labels came down by), the unlocks and
// merges and when they came, and how long the farmer stood idle. Prints one JSON line every
// minute of game time and a summary at the end.
//
// Earnings and payments are counted where they happen rather than from the gold on the HUD:
// a sale counts its gold up while a marker takes it away, and in one frame the two can cancel.
#include "app/BotEyes.h"

#include <nlohmann/json.hpp>

#include <array>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BotStats {
public:
    explicit BotStats(std::ostream& output) : out(output) {}

    // Takes in what the bot sees at game time `now` (seconds since the run began); `idle`:
    // the bot had nothing to do for the `dt` seconds before. `doing` goes into the minute lines.
    void Observe(const BotEyes::Sight& sight, double now, double dt, bool idle, const std::string& doing);
    // Game time of the last change that counts as progress: gold, fish, a price paid down, an
    // unlock or a merge.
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
    std::map<std::pair<int, int>, int> markerPrices;  // cell -> the price its marker showed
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
