/*
 * Maps enumerators to their names and back through one constant table per enum. EnumName and
 * ParseEnum are thin typed entries over the shared templates NameOf and Parse, so both directions
 * use the same spelling. A new enumerator needs an entry here, or it has no name and cannot be
 * parsed.
 */
#include "core/refdata/RefEnums.h"

#include <array>
#include <cctype>
#include <utility>

namespace {

// N must equal the number of entries: too small does not compile, too large leaves a zero
// enumerator with an empty name, which empty text would match.
template <class E, std::size_t N>
using Names = std::array<std::pair<E, std::string_view>, N>;

constexpr Names<UnLockType, 3> UNLOCK_NAMES{{{UnLockType::None, "None"}, {UnLockType::Gold, "Gold"}, {UnLockType::Task, "Task"}}};
constexpr Names<RewardType, 2> REWARD_NAMES{{{RewardType::Coin, "Coin"}, {RewardType::Item, "Item"}}};
constexpr Names<TaskType, 6> TASK_NAMES{{{TaskType::Nothing, "Nothing"},
                                          {TaskType::SignInDay, "SignInDay"},
                                          {TaskType::GradeNum, "GradeNum"},
                                          {TaskType::BestScore, "BestScore"},
                                          {TaskType::GameTimes, "GameTimes"},
                                          {TaskType::ReliveTimes, "ReliveTimes"}}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Equal lengths are required first, which also keeps the index valid for b.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A value outside the table gives an empty view; the others point at string literals, so they stay
// valid.
template <class E, std::size_t N>
std::string_view NameOf(const Names<E, N>& names, E value) {
    for (const auto& [v, n] : names)
        if (v == value) return n;
    return "";
}

// "gold" and "GOLD" both give Gold; text matching no entry gives nullopt, leaving the default to
// the caller.
template <class E, std::size_t N>
std::optional<E> Parse(const Names<E, N>& names, std::string_view text) {
    for (const auto& [v, n] : names)
        if (EqualsIgnoreCase(n, text)) return v;
    return std::nullopt;
}

}  // namespace

std::string_view EnumName(UnLockType value) { return NameOf(UNLOCK_NAMES, value); }
std::string_view EnumName(RewardType value) { return NameOf(REWARD_NAMES, value); }
std::string_view EnumName(TaskType value) { return NameOf(TASK_NAMES, value); }

// The header only declares ParseEnum, so each enum used with it needs a specialization like these
// to link.
template <>
std::optional<UnLockType> ParseEnum<UnLockType>(std::string_view name) { return Parse(UNLOCK_NAMES, name); }
template <>
std::optional<RewardType> ParseEnum<RewardType>(std::string_view name) { return Parse(REWARD_NAMES, name); }
template <>
std::optional<TaskType> ParseEnum<TaskType>(std::string_view name) { return Parse(TASK_NAMES, name); }
