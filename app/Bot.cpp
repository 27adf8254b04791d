#include "app/Bot.h"

#include "fish/BagData.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/scene/Time.h"
#include "player/PlayerItemView.h"
#include "ui/BattleWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Where the farmer's reach probe is, ahead of him: what he can work at or pay into.
constexpr float REACH = 1.3f;
// How far in from a pond's edge the middle of its bank lies, and how near a part of the
// water must be to a side of the pond to be reached from that side.
constexpr float BANK = 0.5f;
constexpr float PART_REACH = 3.2f;
// How far from a locked cell's edge the farmer stands to pay into its marker.
constexpr float PAY_STAND = 0.6f;
// Close enough to a spot to work there; with long frames the farmer's steps are longer, and
// the spot is reached within most of a step (a stop short of it for a shorter miss costs a
// stop and a start, which take some frames).
constexpr float AT_SPOT = 0.4f;
constexpr float STEP_SHARE = 0.8f;
// The farmer walks the last stretch to a spot facing the way he will work there.
constexpr float APPROACH = 1.5f;
// Near enough to the way to face (within about 25 degrees).
constexpr float FACING = 0.9f;
// The farmer's input comes a frame or two late, so he is steered towards a point this many
// of his steps ahead on the way.
constexpr float STEPS_AHEAD = 3.0f;
constexpr float BRAKE_STEPS = 2.0f;
// A walk that stalls this near its spot has come as near as the floor lets it.
constexpr float NEAR_SPOT = 1.2f;
constexpr int MAX_ATTEMPTS = 3;
constexpr int MAX_PASSES = 4;
// Fish the bag holds: ten boxes of ten.
constexpr int BAG_FISH = BagData::MAX_COUNT * BagData::MAX_FISH_PER_BOX;
// The candidates whose ways are looked for, nearest first, before a job is given up.
constexpr std::size_t WAYS_TRIED = 3;
// A way this much longer than the straight line sends the search to the next candidate too.
constexpr float DETOUR = 1.6f;
constexpr float DETOUR_SLACK = 8.0f;
// Seconds: how long a tap may take to start the work, a price to start falling, a sale to
// take the boxes; how long work may find nothing to do before the farmer walks away; how
// often the bot looks again while it waits; how long a failed place is left alone.
constexpr double TAP_WAIT = 0.4;
constexpr double OFFER_WAIT = 1.0;
constexpr double PAY_WAIT = 0.6;
constexpr double SALE_WAIT = 2.0;
constexpr double WORK_IDLE = 8.0;
constexpr double WORK_STALL = 6.0;
constexpr double LOOK_AGAIN = 0.5;
constexpr double COOL_DOWN = 10.0;
// A turn on the spot: how long the finger pushes, and how long after the lift the bot looks
// again (a frame's share of rounding is forgiven). One frame each at 10 frames a second.
constexpr double TURN_PUSH = 0.1;
constexpr double TURN_SETTLE = 0.1;
constexpr double TIME_SLACK = 1e-6;
// The map is read again when the farm changes and again when the unlock pop-ups and merge
// slides are over (and when a walk stalls).
constexpr double MAP_SETTLE = 3.0;

eng::Vec2 Flat(eng::Vec3 v) { return {v.x, v.z}; }

BotMap::Area FlatArea(const eng::Bounds& b, float grow = 0) {
    return {eng::Vec2(b.Min().x, b.Min().z) - grow, eng::Vec2(b.Max().x, b.Max().z) + grow};
}

std::string Coord(eng::Vec2 p) { return "(" + eng::FormatFixed(p.x, 1) + ", " + eng::FormatFixed(p.y, 1) + ")"; }

bool IsWorking(PlayerState state) {
    return state == PlayerState::Scatter || state == PlayerState::Feed || state == PlayerState::CatchFish ||
           state == PlayerState::WaitFish;
}

// The part of the water wants this step.
bool Needs(const BotEyes::Point& point, const std::string& action) {
    if (action == BattleWindow::SCATTER) return point.state == PointState::Empty;
    if (action == BattleWindow::FEED) return point.state == PointState::SmallFish;
    return point.state == PointState::BigFish;
}

const char* Working(const std::string& action) {
    if (action == BattleWindow::SCATTER) return "scattering fry";
    if (action == BattleWindow::FEED) return "feeding";
    return "catching";
}

std::string ShopName(int number) { return number == 1 ? "the shop house" : "the pier"; }

// A place to stand and the way to face there.
struct Spot {
    eng::Vec2 stand{0};
    eng::Vec2 face{0};
    std::string name;
};

// The middle of the bank beside a part of the pond's water, on each side the part touches.
std::vector<Spot> PointSpots(const BotEyes::Pond& pond, std::size_t index, const BotMap& map) {
    const BotMap::Area water = FlatArea(pond.box);
    const eng::Vec2 c = Flat(pond.points[index].box.center);
    const std::string base = "pond " + pond.name + " part " + std::to_string(index);
    std::vector<Spot> spots;
    const auto add = [&](bool near, eng::Vec2 stand, eng::Vec2 face, const char* side) {
        if (near && map.Walkable(stand)) spots.push_back({stand, face, base + " " + side});
    };
    add(c.y - water.min.y <= PART_REACH, {c.x, water.min.y + BANK}, {0, 1}, "south");
    add(water.max.y - c.y <= PART_REACH, {c.x, water.max.y - BANK}, {0, -1}, "north");
    add(c.x - water.min.x <= PART_REACH, {water.min.x + BANK, c.y}, {1, 0}, "west");
    add(water.max.x - c.x <= PART_REACH, {water.max.x - BANK, c.y}, {-1, 0}, "east");
    return spots;
}

// What the work changes: each part's state and fish, and the fish carried.
long long WorkSigns(const BotEyes::Pond& pond, const BotEyes::Sight& sight) {
    long long signs = sight.Carried();
    for (const BotEyes::Point& point : pond.points) signs = signs * 131 + static_cast<int>(point.state) * 64 + point.fish;
    return signs;
}

// The part of the pond the farmer reaches into now, if any.
std::optional<std::size_t> ReachedPoint(const BotEyes::Pond& pond, eng::Vec2 farmer, eng::Vec2 facing) {
    const eng::Vec2 probe = farmer + facing * REACH;
    for (std::size_t k = 0; k < pond.points.size(); ++k)
        if (FlatArea(pond.points[k].box).Contains(probe)) return k;
    return std::nullopt;
}

bool OnPondGround(const BotEyes::Sight& sight, eng::Vec2 p) {
    for (const BotEyes::Pond& pond : sight.ponds)
        if (FlatArea(pond.box).Contains(p)) return true;
    return false;
}

// Floor beside a locked cell, facing it: on each side, at the middle of the edge and towards
// its ends. Never on a pond's bank, where markers take no gold.
std::vector<Spot> PaySpots(const BotEyes::Marker& marker, const BotEyes::Sight& sight, const BotMap& map) {
    const BotMap::Area cell = FlatArea(marker.box);
    const eng::Vec2 c = (cell.min + cell.max) * 0.5f;
    const eng::Vec2 half = (cell.max - cell.min) * 0.5f;
    std::vector<Spot> spots;
    const eng::Vec2 sides[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const char* names[] = {"south", "north", "west", "east"};
    for (int s = 0; s < 4; ++s) {
        const eng::Vec2 out = sides[s];
        const eng::Vec2 along(out.y, out.x);
        for (float t : {0.0f, -0.3f, 0.3f}) {
            const eng::Vec2 stand = c + out * (glm::dot(glm::abs(out), half) + PAY_STAND) + along * (t * 2 * glm::dot(glm::abs(along), half));
            if (!map.Walkable(stand) || map.Clearance(stand) < 0.2f || OnPondGround(sight, stand)) continue;
            spots.push_back({stand, -out,
                             "marker " + std::to_string(marker.x) + "-" + std::to_string(marker.y) + " " + names[s]});
        }
    }
    return spots;
}

}  // namespace

Bot::Bot(std::ostream& output, double end) : out(output), endSeconds(end), stats(output) {}

Bot::~Bot() {
    if (hook != 0 && eng::Engine::Exists()) eng::Engine::Get().RemoveHook(hook);
}

void Bot::Start() {
    hook = eng::Engine::Get().AddHook(eng::FramePhase::Input, [this] { Step(); });
}

void Bot::End() {
    if (summaryPrinted) return;
    const double now = startTime < 0 ? 0 : eng::Time::TimeSinceStart() - startTime;
    Finish(sight.farmBought ? "farm bought" : "time up", exitCode, now);
}

void Bot::Finish(const std::string& result, int code, double now) {
    finished = true;
    exitCode = code;
    hands.Release();
    if (!summaryPrinted) stats.Print(stats.Summary(result, code, now));
    summaryPrinted = true;
    if (hook != 0 && eng::Engine::Exists()) eng::Engine::Get().RemoveHook(hook);
    hook = 0;
}

eng::Vec2 Bot::Farmer() const { return Flat(sight.farmer); }

float Bot::LookAhead() const {
    return std::max(BotRoute::LOOK_AHEAD, STEPS_AHEAD * PlayerItemView::MAX_SPEED * eng::Time::DeltaTime());
}

bool Bot::CoolingDown(const std::string& spot, double now) const {
    const auto it = coolDown.find(spot);
    return it != coolDown.end() && now < it->second;
}

void Bot::RefreshMap(double now) {
    const MapKey key{sight.unlocks, sight.merges, static_cast<int>(sight.ponds.size())};
    if (key == mapKey && (!mapDue || now < *mapDue)) return;
    if (!(key == mapKey)) {
        mapKey = key;
        mapDue = now + MAP_SETTLE;  // once more when the new floor has popped up
    } else {
        mapDue.reset();
    }
    map.Build();
    // New floor may open a shorter way for a walk under way.
    if ((task.phase == Phase::Walk || task.phase == Phase::Strafe) && task.job != Job::None && task.job != Job::Wait &&
        !route.Empty())
        PlanRoute(now, task.stand, task.within, task.phase == Phase::Walk ? task.Faces() : std::nullopt);
}

void Bot::Step() {
    const double clock = eng::Time::TimeSinceStart();
    if (startTime < 0) startTime = clock - eng::Time::DeltaTime();
    const double now = clock - startTime;
    eyes.Look(sight);
    lastStep = Flat(sight.farmer) - lastFarmer;
    lastFarmer = Flat(sight.farmer);
    // Play starts once the farmer stands on the farm and the HUD shows.
    if (!sight.farmerThere || !sight.hudThere) {
        hands.Release();
        return;
    }
    stats.Observe(sight, now, eng::Time::DeltaTime(), idle, task.doing);
    if (sight.farmBought) {
        if (!boughtAt) boughtAt = now;
        stats.FarmBought(*boughtAt);
        if (endSeconds < 0 && now - *boughtAt >= SETTLE_SECONDS) {
            Finish("farm bought", 0, now);
            return;
        }
    }
    if (now - stats.LastProgress() >= STUCK_SECONDS) {
        const std::string what = "no progress for " + eng::FormatFixed(STUCK_SECONDS, 0) + " s of game time while " +
                                 (task.doing.empty() ? std::string("doing nothing") : task.doing);
        eng::Log::Error("Bot stuck: " + what);
        stats.Print({{"stuck", {{"seconds", std::round(now * 100) / 100}, {"doing", task.doing}, {"trouble", trouble}}}});
        Finish("stuck", STUCK_EXIT_CODE, now);
        return;
    }
    RefreshMap(now);
    // A step that ends in another phase (or job) without touching the screen goes straight on
    // with the next, so arriving, turning and tapping do not each wait for a frame.
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        if (task.job == Job::None) Choose(now);
        const Job job = task.job;
        const Phase phase = task.phase;
        const int events = hands.Events();
        switch (task.job) {
            case Job::Work: DoWork(now); break;
            case Job::Pay: DoPay(now); break;
            case Job::Sell: DoSell(now); break;
            case Job::Wait:
                hands.Release();
                if (now - task.since >= LOOK_AGAIN) Done();
                break;
            case Job::None: break;
        }
        if (hands.Events() != events || (task.job == job && task.phase == phase)) break;
    }
    if (task.job == Job::None) Choose(now);
    idle = task.job == Job::Wait;
}

// --- Choosing ------------------------------------------------------------------------------

void Bot::Choose(double now) {
    task = Task{};
    if (map.Empty()) return ChooseWait(now);
    // A full bag: ten full boxes on the back, or as many fish on the HUD's counters as ten
    // boxes hold (a sale of one shop's kinds leaves the other kinds counted on fewer boxes).
    if ((sight.bagFull || sight.Carried() >= BAG_FISH) && ChooseSale(now)) return;
    if (ChooseMarker(now)) return;
    if (ChooseWork(now)) return;
    if (sight.Carried() > 0 && ChooseSale(now)) return;
    ChooseWait(now);
}

void Bot::ChooseWait(double now) {
    task = Task{};
    task.job = Job::Wait;
    task.since = now;
    task.doing = "waiting: no pond step the farmer can reach, no price marker the gold (" + std::to_string(sight.gold) +
                 ") pays for, nothing to sell";
    if (!trouble.empty()) task.doing += "; last trouble: " + trouble;
}

bool Bot::ChooseSale(double now) {
    // The shop that buys the most of what is carried (the nearer of two that buy as much).
    const BotEyes::Shop* best = nullptr;
    for (const BotEyes::Shop& shop : sight.shops) {
        if (!shop.open || sight.CarriedFor(shop) == 0 || CoolingDown("shop " + std::to_string(shop.number), now)) continue;
        const auto better = [&] {
            if (sight.CarriedFor(shop) != sight.CarriedFor(*best)) return sight.CarriedFor(shop) > sight.CarriedFor(*best);
            return glm::distance(Farmer(), Flat(shop.trigger.center)) < glm::distance(Farmer(), Flat(best->trigger.center));
        };
        if (!best || better()) best = &shop;
    }
    if (!best) return false;
    // Inside the trigger, where the floor is widest.
    const std::vector<eng::Vec2> inside = map.RoomiestIn(FlatArea(best->trigger, -0.45f), 1);
    const std::string spot = "shop " + std::to_string(best->number);
    if (inside.empty()) {
        trouble = "no floor inside " + ShopName(best->number) + "'s door";
        coolDown[spot] = now + COOL_DOWN;
        return false;
    }
    task.job = Job::Sell;
    task.shop = best->number;
    task.spot = spot;
    task.stand = inside.front();
    task.carriedBefore = sight.CarriedFor(*best);
    task.doing = "walking into " + ShopName(best->number) + " to sell " + std::to_string(task.carriedBefore) + " fish";
    const bool alreadyIn = FlatArea(best->trigger, 0.45f).Contains(Farmer());
    if (alreadyIn) {
        Enter(Phase::Leave, now);
        return true;
    }
    if (!PlanRoute(now, task.stand)) {
        Fail(now, "no way there from " + Coord(Farmer()), COOL_DOWN);
        return false;
    }
    Enter(Phase::Walk, now);
    return true;
}

bool Bot::ChooseMarker(double now) {
    // New ponds are what the gold is saved for: while one is on show, no floor is bought.
    const bool pondShown = std::any_of(sight.markers.begin(), sight.markers.end(),
                                       [](const BotEyes::Marker& m) { return m.pond && m.price > 0; });
    std::vector<const BotEyes::Marker*> affordable;
    for (const BotEyes::Marker& marker : sight.markers)
        if (marker.pond == pondShown && marker.price <= sight.gold && marker.price > 0) affordable.push_back(&marker);
    const eng::Vec2 at = Farmer();
    std::sort(affordable.begin(), affordable.end(), [&](const BotEyes::Marker* a, const BotEyes::Marker* b) {
        if (a->price != b->price) return a->price < b->price;
        const float da = glm::distance(at, Flat(a->box.center)), db = glm::distance(at, Flat(b->box.center));
        if (da != db) return da < db;
        return std::make_pair(a->x, a->y) < std::make_pair(b->x, b->y);
    });
    for (const BotEyes::Marker* marker : affordable) {
        std::vector<Spot> spots = PaySpots(*marker, sight, map);
        std::erase_if(spots, [&](const Spot& s) { return CoolingDown(s.name, now); });
        std::stable_sort(spots.begin(), spots.end(), [&](const Spot& a, const Spot& b) {
            return glm::distance(at, a.stand) < glm::distance(at, b.stand);
        });
        for (std::size_t k = 0; k < spots.size() && k < WAYS_TRIED; ++k) {
            task = Task{};
            task.job = Job::Pay;
            task.markerX = marker->x;
            task.markerY = marker->y;
            task.lastPrice = marker->price;
            task.stand = spots[k].stand;
            task.face = spots[k].face;
            task.spot = spots[k].name;
            task.doing = "walking to the price marker at " + std::to_string(marker->x) + "-" + std::to_string(marker->y) +
                         " to pay " + std::to_string(marker->price) + " gold";
            if (PlanRoute(now, task.stand, std::nullopt, task.face)) {
                Enter(Phase::Walk, now);
                return true;
            }
            Fail(now, "no way there from " + Coord(at), COOL_DOWN);
        }
        if (spots.empty())
            trouble = "no floor to stand on beside the price marker at " + std::to_string(marker->x) + "-" +
                      std::to_string(marker->y);
    }
    task = Task{};
    return false;
}

bool Bot::ChooseWork(double now) {
    struct Candidate {
        const BotEyes::Pond* pond;
        std::size_t point;
        Spot spot;
        float distance;
    };
    std::vector<Candidate> candidates;
    const eng::Vec2 at = Farmer();
    for (const BotEyes::Pond& pond : sight.ponds) {
        if (!pond.next || (sight.bagFull && *pond.next == BattleWindow::CATCH)) continue;
        for (std::size_t k = 0; k < pond.points.size(); ++k) {
            if (!Needs(pond.points[k], *pond.next)) continue;
            for (Spot& spot : PointSpots(pond, k, map))
                if (!CoolingDown(spot.name, now)) {
                    const float d = glm::distance(at, spot.stand);
                    candidates.push_back({&pond, k, std::move(spot), d});
                }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    // The nearest in a straight line, unless the way there goes a long way round and one of
    // the next few is nearer on foot.
    std::optional<std::size_t> best;
    std::vector<eng::Vec2> bestPath;
    float bestLength = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < candidates.size() && k < WAYS_TRIED; ++k) {
        const Candidate& c = candidates[k];
        auto path = Way(c.spot.stand, c.spot.face, std::nullopt);
        if (!path) {
            coolDown[c.spot.name] = now + COOL_DOWN;
            trouble = "walking to " + c.spot.name + " to " + *c.pond->next + ": no way there from " + Coord(at);
            continue;
        }
        const float length = BotMap::Length(at, *path);
        if (length < bestLength) {
            best = k;
            bestLength = length;
            bestPath = std::move(*path);
        }
        if (length <= c.distance * DETOUR + DETOUR_SLACK) break;
    }
    if (!best) return false;
    const Candidate& c = candidates[*best];
    task = Task{};
    task.job = Job::Work;
    task.pond = c.pond->name;
    task.action = *c.pond->next;
    task.point = c.point;
    task.stand = c.spot.stand;
    task.face = c.spot.face;
    task.spot = c.spot.name;
    task.doing = "walking to " + c.spot.name + " to " + task.action;
    route = BotRoute(at, std::move(bestPath), now, true);
    Enter(Phase::Walk, now);
    return true;
}

// --- Carrying out --------------------------------------------------------------------------

void Bot::Enter(Phase phase, double now) {
    task.phase = phase;
    task.since = now;
    task.turn = task.turns = 0;
}

void Bot::Done() {
    task = Task{};
}

void Bot::Fail(double now, const std::string& why, double wait) {
    trouble = task.doing + ": " + why;
    if (!task.spot.empty()) coolDown[task.spot] = now + wait;
    hands.Release();
    task = Task{};
}

std::optional<std::vector<eng::Vec2>> Bot::Way(eng::Vec2 to, std::optional<eng::Vec2> face,
                                                const std::optional<BotMap::Area>& within) const {
    if (face) {
        const eng::Vec2 approach = to - *face * APPROACH;
        const bool usable = map.Walkable(approach) && (!within || within->Contains(approach));
        if (usable && glm::distance(Farmer(), to) > APPROACH) {
            auto path = map.Path(Farmer(), approach, within);
            if (path) {
                path->push_back(to);
                return path;
            }
        }
    }
    return map.Path(Farmer(), to, within);
}

bool Bot::PlanRoute(double now, eng::Vec2 to, const std::optional<BotMap::Area>& within, std::optional<eng::Vec2> face) {
    auto path = Way(to, face, within);
    if (!path) return false;
    route = BotRoute(Farmer(), std::move(*path), now, face.has_value());
    return true;
}

bool Bot::WalkTo(double now, bool liftOnArrival) {
    const eng::Vec2 at = Farmer();
    const float left = glm::distance(at, task.stand);
    const float tolerance = std::max(AT_SPOT, STEP_SHARE * PlayerItemView::MAX_SPEED * eng::Time::DeltaTime());
    if (left <= tolerance) return true;
    // What the farmer sees of himself is a frame old, and a lifted finger stops him a frame
    // later: he goes on by about his last step. Stop when that step ends at the spot, or
    // would carry him past it.
    if (hands.Down()) {
        const eng::Vec2 next = at + lastStep;
        const bool passes = glm::dot(task.stand - at, task.stand - next) < 0 && glm::length(lastStep) > 0;
        if (glm::distance(next, task.stand) <= tolerance || (passes && left < glm::length(lastStep))) {
            if (liftOnArrival) hands.Release();
            return true;
        }
        // Within two steps: stop and go on from standing, whose first steps are short.
        if (left < BRAKE_STEPS * glm::length(lastStep)) {
            hands.Release();
            return false;
        }
    }
    if (route.Empty() || route.Stalled(now)) {
        if (!route.Empty() && left <= NEAR_SPOT) return true;
        if (++task.attempts > MAX_ATTEMPTS) {
            Fail(now, "the farmer does not get there (stopped at " + Coord(at) + ")", COOL_DOWN);
            return false;
        }
        map.Build();
        if (!PlanRoute(now, task.stand, task.within, task.Faces())) {
            Fail(now, "no way there from " + Coord(at), COOL_DOWN);
            return false;
        }
    }
    const eng::Vec2 direction = route.Steer(at, now, LookAhead());
    if (!hands.Steer(direction)) Fail(now, "the HUD's joystick is not there", LOOK_AGAIN);
    return false;
}

bool Bot::TurnToFace(double now) {
    const eng::Vec2 facing = glm::normalize(Flat(sight.facing) + eng::Vec2(1e-6f, 0));
    // A turn on the spot takes the same game time whatever the frame time: the finger pushes
    // the way to face for TURN_PUSH seconds (the farmer turns with the first frame he is
    // pushed, and steps a little while pushed), lifts, and the bot looks again TURN_SETTLE
    // seconds after the lift, and at least a frame later, when the turn shows. The edge ahead
    // lets him move little or none.
    switch (task.turn) {
        case 1:
            if (now - task.turnAt < TURN_PUSH - TIME_SLACK) return false;
            hands.Release();
            task.turn = 2;
            task.turnAt = now;
            return false;
        case 2:
            if (now - task.turnAt < TURN_SETTLE - TIME_SLACK) return false;
            task.turn = 0;  // the turn shows: look again at once
            ++task.turns;
            break;
        default: break;
    }
    // Facing it: the next phase lifts the finger (a tap lifts it in the same frame).
    if (glm::dot(facing, task.face) >= FACING || task.turns >= MAX_ATTEMPTS) return true;
    if (hands.Down()) {
        hands.Release();  // to stand first, so the push moves him least
        return false;
    }
    hands.Steer(task.face);
    task.turn = 1;
    task.turnAt = now;
    return false;
}

void Bot::DoWork(double now) {
    const BotEyes::Pond* pond = sight.FindPond(task.pond);
    if (!pond || task.point >= pond->points.size()) return Done();  // merged away
    const eng::Vec2 at = Farmer();
    const eng::Vec2 facing = glm::normalize(Flat(sight.facing) + eng::Vec2(1e-6f, 0));
    const BotEyes::Point& point = pond->points[task.point];
    switch (task.phase) {
        case Phase::Walk:
            if (!Needs(point, task.action)) return Done();
            // Arriving, the finger stays down: facing the work already, the farmer taps in the
            // same frame as he lifts it, a frame sooner.
            if (WalkTo(now, false)) Enter(Phase::Face, now);
            return;
        case Phase::Face:
            if (TurnToFace(now)) Enter(Phase::Tap, now);
            return;
        case Phase::Tap: {
            hands.Release();  // off the joystick; a tap below goes out in the same frame
            if (IsWorking(sight.state)) {
                task.lastUseful = task.workSince = now;
                task.doing = std::string(Working(task.action)) + " at " + task.spot;
                return Enter(Phase::Act, now);
            }
            if (task.tapped && now - *task.tapped < TAP_WAIT) return;
            const std::optional<std::size_t> reached = ReachedPoint(*pond, at, facing);
            if (sight.offer && reached) {
                // The pond may ask for another step than the one walked here for.
                if (*sight.offer != task.action && Needs(pond->points[*reached], *sight.offer)) task.action = *sight.offer;
                if (*sight.offer == task.action) {
                    if (hands.Tap(task.action)) task.tapped = now;
                    return;
                }
            }
            if (now - task.since > OFFER_WAIT) Fail(now, "the " + task.action + " button does not show there", COOL_DOWN);
            return;
        }
        case Phase::Act:
        case Phase::Strafe: {
            if (!IsWorking(sight.state)) return Done();  // the pond let the farmer go
            const std::optional<std::size_t> reached = ReachedPoint(*pond, at, facing);
            // Walks off the pond, leaving this spot alone for a while.
            const auto leave = [&](const std::string& why) {
                trouble = task.doing + ": " + why;
                coolDown[task.spot] = now + COOL_DOWN;
                task.stand = task.stand - task.face * 3.0f;
                task.within.reset();
                if (!PlanRoute(now, task.stand)) return Fail(now, "the farmer cannot leave the pond", COOL_DOWN);
                task.doing = "leaving " + task.spot;
                Enter(Phase::Leave, now);
            };
            // The work shows in the water (fry in, fish fed, fish out) and on the back.
            const long long signs = WorkSigns(*pond, sight);
            if (signs != task.workSigns) {
                task.workSigns = signs;
                task.workSince = now;
            } else if (now - task.workSince > WORK_STALL) {
                return leave("nothing happens there");
            }
            if (task.phase == Phase::Strafe) {
                if (!WalkTo(now)) return;
                hands.Release();
                Enter(Phase::Act, now);
            }
            if (reached && Needs(pond->points[*reached], task.action)) {
                hands.Release();
                task.lastUseful = now;
                return;
            }
            // Along the bank to the nearest other part that wants the same step.
            std::optional<Spot> next;
            for (std::size_t k = 0; k < pond->points.size(); ++k) {
                if (!Needs(pond->points[k], task.action)) continue;
                for (const Spot& spot : PointSpots(*pond, k, map))
                    if (!next || glm::distance(at, spot.stand) < glm::distance(at, next->stand)) {
                        next = spot;
                        task.point = k;
                    }
            }
            const BotMap::Area banks = FlatArea(pond->box, -0.2f);
            if (next && glm::distance(at, next->stand) > AT_SPOT && PlanRoute(now, next->stand, banks)) {
                task.within = banks;
                task.stand = next->stand;
                task.face = next->face;
                task.spot = next->name;
                task.attempts = 0;
                task.lastUseful = now;
                task.doing = std::string(Working(task.action)) + " at " + task.spot;
                return Enter(Phase::Strafe, now);
            }
            hands.Release();
            if (now - task.lastUseful > WORK_IDLE) return leave("nothing left there that the farmer reaches");
            return;
        }
        case Phase::Leave:
            if (!IsWorking(sight.state)) return Done();
            if (WalkTo(now)) Done();
            return;
        case Phase::Hold: return Done();
    }
}

void Bot::DoPay(double now) {
    const BotEyes::Marker* marker = sight.FindMarker(task.markerX, task.markerY);
    if (!marker) return Done();  // bought
    switch (task.phase) {
        case Phase::Walk:
            if (marker->price > sight.gold && task.attempts == 0) return Done();  // the gold went elsewhere
            if (WalkTo(now)) Enter(Phase::Face, now);
            return;
        case Phase::Face:
            if (TurnToFace(now)) {
                task.lastPrice = marker->price;
                task.doing = "paying into the price marker at " + std::to_string(task.markerX) + "-" +
                             std::to_string(task.markerY) + " (" + std::to_string(marker->price) + " gold to go)";
                Enter(Phase::Hold, now);
            }
            return;
        case Phase::Hold:
            hands.Release();
            if (sight.gold <= 0) return Done();
            if (marker->price != task.lastPrice) {
                task.lastPrice = marker->price;
                task.since = now;
                return;
            }
            if (now - task.since > PAY_WAIT) {
                // The marker takes nothing from here: walk up to it again, or try another side.
                if (++task.attempts > MAX_ATTEMPTS) return Fail(now, "the marker takes no gold from there", COOL_DOWN);
                if (!PlanRoute(now, task.stand, std::nullopt, task.face)) return Fail(now, "no way back", COOL_DOWN);
                Enter(Phase::Walk, now);
            }
            return;
        default: return Done();
    }
}

void Bot::DoSell(double now) {
    const BotEyes::Shop* shop = sight.FindShop(task.shop);
    if (!shop) return Done();
    const int carried = sight.CarriedFor(*shop);
    if (carried < task.carriedBefore) return Done();  // the boxes went
    if (carried == 0) return Done();
    const bool inside = FlatArea(shop->trigger, 0.45f).Contains(Farmer());
    switch (task.phase) {
        case Phase::Walk:
            if (inside || WalkTo(now)) {
                hands.Release();
                task.doing = "selling " + std::to_string(carried) + " fish at " + ShopName(task.shop);
                Enter(Phase::Hold, now);
            }
            return;
        case Phase::Hold:
            hands.Release();
            if (now - task.since < SALE_WAIT) return;
            // The shop did not take them (closed for a moment): out of the door and in again.
            if (++task.attempts > MAX_ATTEMPTS) return Fail(now, ShopName(task.shop) + " takes nothing", COOL_DOWN);
            Enter(Phase::Leave, now);
            return;
        case Phase::Leave: {
            if (!inside) {
                if (!PlanRoute(now, task.stand)) return Fail(now, "no way back in", COOL_DOWN);
                return Enter(Phase::Walk, now);
            }
            // The nearest roomy floor outside the door.
            const BotMap::Area door = FlatArea(shop->trigger, 2.0f);
            const eng::Vec2 c = (door.min + door.max) * 0.5f;
            const eng::Vec2 half = (door.max - door.min) * 0.5f;
            std::optional<eng::Vec2> outside;
            for (eng::Vec2 d : {eng::Vec2(0, 1), eng::Vec2(1, 0), eng::Vec2(-1, 0), eng::Vec2(0, -1)}) {
                const eng::Vec2 p = c + d * glm::dot(glm::abs(d), half);
                if (map.Walkable(p) && (!outside || glm::distance(Farmer(), p) < glm::distance(Farmer(), *outside))) outside = p;
            }
            if (!outside) return Fail(now, "no floor outside " + ShopName(task.shop) + "'s door", COOL_DOWN);
            if (route.Empty() || glm::distance(route.End(), *outside) > 0.1f) {
                if (!PlanRoute(now, *outside)) return Fail(now, "no way out of the door", COOL_DOWN);
            }
            hands.Steer(route.Steer(Farmer(), now, LookAhead()));
            return;
        }
        default: return Done();
    }
}
