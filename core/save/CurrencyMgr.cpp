#include "core/save/CurrencyMgr.h"

#include "core/bus/Send.h"
#include "core/save/LocalSave.h"

void CurrencyMgr::Init() {
    m_gold = LocalSave::GetInt(GOLD, 0);
    // Filled once per process; a second Init keeps the first prices.
    fishGoldDic.emplace("fish1", 5);
    fishGoldDic.emplace("fish2", 10);
    fishGoldDic.emplace("fish3", 15);
    fishGoldDic.emplace("fish4", 20);
}

void CurrencyMgr::SetGold(int value) {
    const int old = m_gold;
    m_gold = value;
    LocalSave::SetInt(GOLD, m_gold);
    Send::SendMsg(SendType::GoldChange, {value - old, m_gold});
}
