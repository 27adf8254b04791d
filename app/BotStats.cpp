/*
 * Turns successive sights of the game into running totals by comparing each one with the values
 * kept from the one before. The first Observe only stores a baseline. Later ones book the
 * differences, note whether anything moved, and then print a JSON line for each full minute that
 * has passed. Minute and Summary only read these totals, so they show the state as of the last
 * Observe.
 */
#include "app/BotStats.h"

#include <cmath>
#include <ostream>

namespace {

constexpr double MINUTE = 60.0;

nlohmann::json PerKind(const std::array<long long, 4>& counts) {
    return {{"fish1", counts[0]}, {"fish2", counts[1]}, {"fish3", counts[2]}, {"fish4", counts[3]}};
}

// Seconds rounded to a hundredth, so lines stay short and runs compare exactly.
double Rounded(double seconds) { return std::round(seconds * 100.0) / 100.0; }

nlohmann::json Times(const std::vector<double>& times) {
    nlohmann::json list = nlohmann::json::array();
    for (double t : times) list.push_back(Rounded(t));
    return list;
}

}  // namespace

void BotStats::Observe(const BotEyes::Sight& sight, double now, double dt, bool idle, const std::string& doing) {
    std::map<std::pair<int, int>, int> prices;
    for (const BotEyes::Marker& marker : sight.markers) prices[{marker.x, marker.y}] = marker.price;
    // The first sight has nothing to be compared with. Without this early return the gold, fish
    // and unlocks already there at the start would be booked as if the bot had made them.
    if (!started) {
        started = true;
        lastProgress = now;
        gold = sight.gold;
        carried = sight.carried;
        markerPrices = std::move(prices);
        unlocks = sight.unlocks;
        merges = sight.merges;
        ponds = static_cast<int>(sight.ponds.size());
        return;
    }
    bool progress = false;
    if (sight.gold != gold) {
        gold = sight.gold;
        progress = true;
    }
    for (std::size_t k = 0; k < carried.size(); ++k) {
        if (sight.carried[k] == carried[k]) continue;
        const int change = sight.carried[k] - carried[k];
        if (change > 0) {
            caught[k] += change;
        } else {
            sold[k] -= change;
            // The change is negative here, so subtracting adds. Going from 5 fish to 2 at a price
            // of 4 gives a change of -3, which adds 3 to sold and 12 to earned.
            earned -= static_cast<long long>(change) * sight.prices[k];
        }
        carried[k] = sight.carried[k];
        progress = true;
    }
    // A marker that went away was paid its last coins; one that came down was paid the rest.
    for (const auto& [cell, before] : markerPrices) {
        // Only cells known from the sight before are compared, so a marker that has just appeared
        // costs nothing until its price falls. One that is gone counts as price 0: a marker last
        // seen at 30 adds 30 to spent.
        const auto shown = prices.find(cell);
        const int after = shown == prices.end() ? 0 : shown->second;
        if (after < before) {
            spent += before - after;
            progress = true;
        }
    }
    markerPrices = std::move(prices);
    // One entry per unlock, so two unlocks in the same sight give two entries with the same time.
    // The assignment below the loop also takes over a count that went down, which adds no entry.
    for (; unlocks < sight.unlocks; ++unlocks, progress = true) unlockTimes.push_back(now);
    unlocks = sight.unlocks;
    for (; merges < sight.merges; ++merges, progress = true) mergeTimes.push_back(now);
    merges = sight.merges;
    ponds = static_cast<int>(sight.ponds.size());
    if (progress) lastProgress = now;
    if (idle) idleSeconds += dt;

    // The small margin lets a sum of frame times that ends a hair under 60 still close the minute.
    // If one step crosses several minutes, each gets its own line, and the later ones show nothing
    // earned.
    while (now + 1e-9 >= (minutesPrinted + 1) * MINUTE) {
        ++minutesPrinted;
        // This must come before Print, because Minute reads the last entry of the list.
        goldPerMinute.push_back(earned - earnedAtLastMinute);
        earnedAtLastMinute = earned;
        Print(Minute(minutesPrinted, now, doing));
    }
}

void BotStats::FarmBought(double now) {
    // Only the first call counts, so repeated calls keep the earliest time.
    if (!wholeFarm) wholeFarm = now;
}

nlohmann::json BotStats::Minute(int minute, double now, const std::string& doing) const {
    return {{"minute", minute},
            {"seconds", Rounded(now)},
            {"gold", gold},
            {"unlocks", unlocks},
            {"ponds", ponds},
            {"merges", merges},
            {"caught", PerKind(caught)},
            {"sold", PerKind(sold)},
            {"earned", earned},
            {"spent", spent},
            {"earnedThisMinute", goldPerMinute.back()},
            {"idleSeconds", Rounded(idleSeconds)},
            {"doing", doing}};
}

nlohmann::json BotStats::Summary(const std::string& result, int exitCode, double now) const {
    const auto at = [](const std::vector<double>& times) {
        // The first entry is the earliest, since times are appended as they are seen. JSON null
        // stands for something that did not happen in the run.
        return times.empty() ? nlohmann::json() : nlohmann::json(Rounded(times.front()));
    };
    return {{"botSummary",
             {{"result", result},
              {"exit", exitCode},
              {"seconds", Rounded(now)},
              {"firstUnlock", at(unlockTimes)},
              {"firstMerge", at(mergeTimes)},
              {"wholeFarm", wholeFarm ? nlohmann::json(Rounded(*wholeFarm)) : nlohmann::json()},
              {"unlockTimes", Times(unlockTimes)},
              {"mergeTimes", Times(mergeTimes)},
              {"goldPerMinute", goldPerMinute},
              {"idleSeconds", Rounded(idleSeconds)},
              {"earned", earned},
              {"spent", spent},
              {"caught", PerKind(caught)},
              {"sold", PerKind(sold)},
              {"gold", gold},
              {"unlocks", unlocks},
              {"merges", merges}}}};
}

// Flushes after each line, so a program reading the output gets it at once and a run that is cut
// short keeps the lines already printed.
void BotStats::Print(const nlohmann::json& line) const { out << line.dump() << '\n' << std::flush; }
