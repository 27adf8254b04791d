/*
 * Enumerations used by the designer tables, with conversion to and from their names.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

enum class UnLockType : std::int32_t { None = 0, Gold = 1, Task = 2 };
// RefBase::GetEnum falls back to the zero value, so an empty or unknown reward cell reads as Coin.
enum class RewardType : std::int32_t { Coin = 0, Item = 1 };
enum class TaskType : std::int32_t { Nothing = 0, SignInDay = 1, GradeNum = 2, BestScore = 3, GameTimes = 4, ReliveTimes = 5 };

std::string_view EnumName(UnLockType value);
std::string_view EnumName(RewardType value);
std::string_view EnumName(TaskType value);

// The enumerator with this name, ignoring case.
template <class E>
std::optional<E> ParseEnum(std::string_view name);
