/*
 * Stores the sign-in count and the date of the last sign-in, and works out at Init how many days
 * have passed since. Dates travel as YYYY-MM-DD text: Today writes the form that ParseDate reads
 * back.
 */
#include "core/meta/SignMgr.h"

#include "core/bus/Send.h"
#include "core/refdata/RefEnums.h"
#include "core/save/LocalSave.h"
#include "platform/base/Numbers.h"

#include <chrono>

namespace {
std::optional<std::chrono::sys_days> ParseDate(const std::string& text) {
    // The length and dash checks come first, so the fixed substr positions below are within the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = eng::ParseInt(text.substr(0, 4));
    const auto m = eng::ParseInt(text.substr(5, 2));
    const auto d = eng::ParseInt(text.substr(8, 2));
    if (!y || !m || !d) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*m)),
                                           std::chrono::day(static_cast<unsigned>(*d))};
    // Numbers alone are not enough: 2023-02-30 parses but is no calendar day.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}
}  // namespace

std::string SignMgr::Today() {
    // system_clock counts in UTC, so the day changes at midnight UTC, not local midnight.
    const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char text[16];
    // Zero padding keeps the text at the ten characters ParseDate insists on.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(today.year()), static_cast<unsigned>(today.month()),
                  static_cast<unsigned>(today.day()));
    return text;
}

int SignMgr::DaysBetween(const std::string& fromDate, const std::string& toDate) {
    const auto from = ParseDate(fromDate);
    const auto to = ParseDate(toDate);
    if (!from || !to) return -1;
    // Counts calendar days, leap days included: 2024-02-28 to 2024-03-01 gives 2.
    return static_cast<int>((*to - *from).count());
}

void SignMgr::Init() {
    const std::string last = LocalSave::GetString(LAST_SIGNED_TIME, "");
    daysSinceLastSign = last.empty() ? -1 : DaysBetween(last, Today());
    signList.clear();
    for (const auto& [day, ref] : RefSign::cacheMap) signList.push_back(ref);
}

int SignMgr::SignInDay() const { return LocalSave::GetInt(TaskType::SignInDay, 0); }

void SignMgr::SetSignInDay(int days) {
    // Both values are saved before the messages, since TaskMgr answers by reading the count from
    // LocalSave.
    LocalSave::SetInt(TaskType::SignInDay, days);
    LocalSave::SetString(LAST_SIGNED_TIME, Today());
    Send::SendMsg(SendType::SignDayChange, {days});
    Send::SendMsg(SendType::TaskValueChange, {TaskType::SignInDay});
}
