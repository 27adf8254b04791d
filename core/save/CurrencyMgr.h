#pragma once
// The player's gold and the sell price of each fish kind. Setting the gold stores it and
// announces the change on the bus as [change, new gold].
//
// A sale owes its gold from the moment its fish leave the bag ("OwedGold", stored in the same
// batch as the bag) and pays it one coin per frame, each coin moving one gold from what is
// owed into "Gold" in one batch; whatever a killed game still owed is paid at the next start.
// "GoldEarned" counts all gold ever credited by sales, so gold + owed + what went into the
// farm always adds up to it.
#include "core/Singleton.h"
#include "platform/scene/Routine.h"

#include <functional>
#include <map>
#include <string>

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    static constexpr const char* GOLD = "Gold";
    static constexpr const char* OWED_GOLD = "OwedGold";
    static constexpr const char* GOLD_EARNED = "GoldEarned";
    static inline std::map<std::string, int> fishGoldDic;

    int Gold() const { return m_gold; }
    void SetGold(int value);
    int OwedGold() const { return m_owed; }
    int GoldEarned() const { return m_earned; }

    // Reads the gold, what sales still owe and the earnings (a store from before the
    // earnings counter starts it at the gold and the owed gold it holds), and fills the
    // price table. A stored amount below 0, which no play can make, reads as 0 with an error
    // line naming the key, and is stored back so.
    void Init();
    void Clear() {}

    // Gold sums never wrap: past the largest int they stay at it.
    static int SaturatingGold(long long sum);

    // A sale of `gold`: owed and earned from now on. Call it in the batch that takes the
    // sold fish out of the bag.
    void CreditSale(int gold);
    // Pays up to `amount` owed coins, the first at once and then one a frame, each stored
    // with "Gold" in one batch; stops early when nothing is owed any more. `done` runs one
    // frame after the last coin.
    void PayOut(int amount, std::function<void()> done = {});
    // At start-up: counts in whatever an earlier run still owed.
    void PayOwedGold();

private:
    // One owed coin into the purse; false when nothing is owed.
    bool PayOwedCoin();
    static eng::Routine CountUp(int amount, std::function<void()> done);

    int m_gold = 0;
    int m_owed = 0;
    int m_earned = 0;
};
