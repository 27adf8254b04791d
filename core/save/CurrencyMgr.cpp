/*
 * Moves sale income from a debt into the purse, keeping the fields and the store in step.
 * CreditSale raises the owed and earned amounts, PayOut starts CountUp, and that coroutine calls
 * PayOwedCoin once a frame until its amount is paid or a coin is refused. Init has to run first,
 * since it reads all three amounts from the store; PayOwedGold then resumes a debt left there.
 */
#include "core/save/CurrencyMgr.h"

#include "core/bus/Send.h"
#include "core/delay/CoDelegator.h"
#include "core/save/LocalSave.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <limits>

namespace {

// A fresh game (a test's) fills the prices again.
[[maybe_unused]] const bool pricesClearedOnReset = ISingleton::ClearedOnReset([] { CurrencyMgr::fishGoldDic.clear(); });

// A stored amount of gold that no play can make below 0 reads (and is stored back) as 0.
int StoredAmount(const char* key, const char* impossible) {
    const int value = LocalSave::GetInt(key, 0);
    if (value >= 0) return value;
    eng::Log::Error(std::string("CurrencyMgr: the stored \"") + key + "\" holds " + std::to_string(value) + ", which " +
                    impossible + "; reading 0");
    LocalSave::SetInt(key, 0);
    return 0;
}

}  // namespace

int CurrencyMgr::SaturatingGold(long long sum) {
    // Callers widen an operand before adding, so the sum itself cannot overflow: 2147483647 + 5
    // comes back as 2147483647.
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CurrencyMgr::Init() {
    m_gold = StoredAmount(GOLD, "no purse can hold");
    m_owed = StoredAmount(OWED_GOLD, "no sale can owe");
    if (LocalSave::HasKey(GOLD_EARNED)) {
        m_earned = StoredAmount(GOLD_EARNED, "no sales can have earned");
    } else {
        // Gold and owed must be read by now: 30 in the purse and 5 owed start the counter at 35.
        m_earned = SaturatingGold(static_cast<long long>(m_gold) + m_owed);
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
    // Sent after the field and the store are updated; going from 20 to 25 sends {5, 25}.
    Send::SendMsg(SendType::GoldChange, {value - old, m_gold});
}

void CurrencyMgr::CreditSale(int gold) {
    if (gold <= 0) return;
    LocalSave::Batch batch;
    m_owed = SaturatingGold(static_cast<long long>(m_owed) + gold);
    m_earned = SaturatingGold(static_cast<long long>(m_earned) + gold);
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
    // A purse at the largest amount keeps the rest owed rather than wrap round.
    if (m_owed <= 0 || m_gold == std::numeric_limits<int>::max()) return false;
    LocalSave::Batch batch;
    m_owed -= 1;
    LocalSave::SetInt(OWED_GOLD, m_owed);
    SetGold(m_gold + 1);
    return true;
}

eng::Routine CurrencyMgr::CountUp(int amount, std::function<void()> done) {
    // Running payouts share m_owed, so two of 3 with 4 owed pay 4 in total. The amount is tested
    // first, so no coin moves beyond it, and done runs also after an early stop or for an amount
    // of 0.
    for (int i = 0; i < amount && Instance().PayOwedCoin(); ++i) co_await eng::NextFrame{};
    if (done) done();
}
