#include "core/save/CurrencyMgr.h"

#include "core/bus/Send.h"
#include "core/delay/CoDelegator.h"
#include "core/save/LocalSave.h"
#include "platform/base/Log.h"

namespace {
// A fresh game (a test's) fills the prices again.
[[maybe_unused]] const bool pricesClearedOnReset = ISingleton::ClearedOnReset([] { CurrencyMgr::fishGoldDic.clear(); });
}  // namespace

void CurrencyMgr::Init() {
    m_gold = LocalSave::GetInt(GOLD, 0);
    m_owed = LocalSave::GetInt(OWED_GOLD, 0);
    if (m_owed < 0) {
        eng::Log::Error(std::string("CurrencyMgr: the stored \"") + OWED_GOLD + "\" holds " + std::to_string(m_owed) +
                        ", which no sale can owe; reading 0");
        m_owed = 0;
        LocalSave::SetInt(OWED_GOLD, m_owed);
    }
    if (LocalSave::HasKey(GOLD_EARNED)) {
        m_earned = LocalSave::GetInt(GOLD_EARNED, 0);
    } else {
        m_earned = m_gold + m_owed;
        LocalSave::SetInt(GOLD_EARNED, m_earned);
    }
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

void CurrencyMgr::CreditSale(int gold) {
    if (gold <= 0) return;
    LocalSave::Batch batch;
    m_owed += gold;
    m_earned += gold;
    LocalSave::SetInt(OWED_GOLD, m_owed);
    LocalSave::SetInt(GOLD_EARNED, m_earned);
}

void CurrencyMgr::PayOut(int amount, std::function<void()> done) {
    CoDelegator::Coroutine(CountUp(amount, std::move(done)));
}

void CurrencyMgr::PayOwedGold() {
    if (m_owed <= 0) return;
    eng::Log::Info("CurrencyMgr: paying the " + std::to_string(m_owed) + " gold an earlier sale still owed");
    PayOut(m_owed);
}

bool CurrencyMgr::PayOwedCoin() {
    if (m_owed <= 0) return false;
    LocalSave::Batch batch;
    m_owed -= 1;
    LocalSave::SetInt(OWED_GOLD, m_owed);
    SetGold(m_gold + 1);
    return true;
}

eng::Routine CurrencyMgr::CountUp(int amount, std::function<void()> done) {
    for (int i = 0; i < amount && Instance().PayOwedCoin(); ++i) co_await eng::NextFrame{};
    if (done) done();
}
