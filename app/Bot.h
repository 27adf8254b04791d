#pragma once
// The autoplayer (`--bot`): plays the farm from whatever the store holds as a competent player
// would, through the player's own inputs only (drags on the HUD's joystick and taps on its
// action buttons, BotHands) and deciding from what a player sees (BotEyes). Its plan, looked
// at again whenever a job is done:
//   1. the bag is full (or the HUD counts as many fish as it holds): sell at the shop that buys
//      the most of what is carried (the pier only while its boat lies there);
//   2. the gold shown pays for a shown price marker: pay into the cheapest, saving for a new
//      pond while one is on show (no floor is bought then);
//   3. a pond offers its next step (fry, feed, or a catch the bag has room for): take it at
//      the nearest part of its water that needs it, walking along its bank to the next part;
//   4. fish are carried: sell them;
//   5. otherwise stand and wait (the fish are growing).
// It keeps at it until the whole farm is bought (or the given game time is up), prints a line
// of figures every minute of game time and a summary at the end (BotStats), and gives up with
// exit code 3, saying what it was trying to do, after five minutes of game time without
// progress. The same seed and frame time give the same run.
#include "app/BotEyes.h"
#include "app/BotHands.h"
#include "app/BotMap.h"
#include "app/BotRoute.h"
#include "app/BotStats.h"
#include "platform/scene/Engine.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

class Bot {
public:
    static constexpr double STUCK_SECONDS = 300.0;
    static constexpr int STUCK_EXIT_CODE = 3;
    // Game time the run goes on once the last cell is bought, for the merges it sets off.
    static constexpr double SETTLE_SECONDS = 5.0;

    // endSeconds < 0: play until the farm is bought; else the run ends at that game time (the
    // frame loop ends it) and the bot farms on once everything is bought.
    Bot(std::ostream& out, double endSeconds);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Hooks the bot's step into the frame loop; it plays from the next frame.
    void Start();
    // The farm is bought or the bot gave up: the run should end.
    bool Finished() const { return finished; }
    int ExitCode() const { return exitCode; }
    // The run ends for another reason (the time is up, the window closed): the summary.
    void End();
    // What the bot is doing, in a few words.
    const std::string& Doing() const { return task.doing; }
    // The last job that failed and why (empty while none has).
    const std::string& Trouble() const { return trouble; }

private:
    enum class Job : std::int32_t { None, Work, Pay, Sell, Wait };
    enum class Phase : std::int32_t { Walk, Face, Tap, Act, Strafe, Hold, Leave };

    struct Task {
        Job job = Job::None;
        Phase phase = Phase::Walk;
        std::string doing;
        double since = 0;       // when the phase began
        double lastUseful = 0;  // when the work last went on at a part that needs it
        int attempts = 0;
        int turn = 0, turns = 0;  // the step of a turn on the spot, and the turns made
        double turnAt = 0;        // when that step began
        eng::Vec2 stand{0};     // where to stand
        eng::Vec2 face{0};      // which way to face there
        std::string spot;       // the name of the place, for the cool-down list
        std::optional<BotMap::Area> within;  // the walk keeps inside (a pond's banks)
        // Work
        std::string pond;
        std::string action;
        std::size_t point = 0;
        std::optional<double> tapped;
        long long workSigns = 0;  // what the work has changed so far, and since when
        double workSince = 0;
        // Pay
        int markerX = 0, markerY = 0;
        int lastPrice = 0;
        // Sell
        int shop = 0;
        int carriedBefore = 0;

        // The way to face at the spot, for the jobs that face one.
        std::optional<eng::Vec2> Faces() const {
            return job == Job::Work || job == Job::Pay ? std::optional<eng::Vec2>(face) : std::nullopt;
        }
    };

    void Step();
    void Finish(const std::string& result, int code, double now);
    void RefreshMap(double now);

    // Choosing the next job.
    void Choose(double now);
    bool ChooseSale(double now);
    bool ChooseMarker(double now);
    bool ChooseWork(double now);
    void ChooseWait(double now);

    // Carrying it out.
    void DoWork(double now);
    void DoPay(double now);
    void DoSell(double now);
    void Done();
    // The job cannot go on from here: the place waits a while before it is tried again.
    void Fail(double now, const std::string& why, double coolDown);

    // Walks the route to task.stand; true once there (or as near as the floor allows). A walk
    // that arrives moving lifts the finger unless told not to.
    bool WalkTo(double now, bool liftOnArrival = true);
    // A way from the farmer to `to`, coming the last stretch the way `face` points when the
    // floor allows; within `within` when given.
    std::optional<std::vector<eng::Vec2>> Way(eng::Vec2 to, std::optional<eng::Vec2> face,
                                              const std::optional<BotMap::Area>& within) const;
    bool PlanRoute(double now, eng::Vec2 to, const std::optional<BotMap::Area>& within = std::nullopt,
                   std::optional<eng::Vec2> face = std::nullopt);
    // Turns the farmer to task.face; true once he faces it.
    bool TurnToFace(double now);
    void Enter(Phase phase, double now);
    bool CoolingDown(const std::string& spot, double now) const;
    eng::Vec2 Farmer() const;
    // How far ahead on the way the farmer is steered at this frame time.
    float LookAhead() const;

    std::ostream& out;
    double endSeconds;
    eng::Engine::HookId hook = 0;
    double startTime = -1;
    bool finished = false;
    bool summaryPrinted = false;
    int exitCode = 0;
    std::optional<double> boughtAt;

    BotEyes eyes;
    BotEyes::Sight sight;
    BotMap map;
    BotHands hands;
    BotStats stats;
    BotRoute route;
    Task task;
    bool idle = false;
    eng::Vec2 lastFarmer{0};
    eng::Vec2 lastStep{0};  // how the farmer moved in the last frame
    std::string trouble;                  // the last job that failed, and why
    std::map<std::string, double> coolDown;  // place -> game time it may be tried again

    // What the map was built from, and when it is due again.
    struct MapKey {
        int unlocks = -1, merges = -1, ponds = -1;
        bool operator==(const MapKey&) const = default;
    } mapKey;
    std::optional<double> mapDue;
};
