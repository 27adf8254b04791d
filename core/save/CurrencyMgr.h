#pragma once
// The player's gold and the sell price of each fish kind. Setting the gold stores it and
// announces the change on the bus as [change, new gold].
#include "core/Singleton.h"

#include <map>
#include <string>

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    static constexpr const char* GOLD = "Gold";
    static inline std::map<std::string, int> fishGoldDic;

    int Gold() const { return m_gold; }
    void SetGold(int value);

    void Init();
    void Clear() {}

private:
    int m_gold = 0;
};
