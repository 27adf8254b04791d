/*
 * Turns rows of the designer tables into typed records and looks them up by key. LoadGeneric takes
 * the table to read from TableName and fills cacheMap, LoadByLine copies one row's columns into
 * one record, and GetRef searches that map afterwards.
 */
#include "core/refdata/RefRecords.h"

#include "core/refdata/RefDataMgr.h"
#include "platform/base/Log.h"

#include <cctype>

namespace {
// A fresh game (a test's) loads the tables again.
[[maybe_unused]] const bool recordsClearedOnReset = ISingleton::ClearedOnReset([] {
    RefShop::cacheMap.clear();
    RefSign::cacheMap.clear();
    RefTask::cacheMap.clear();
    RefUnits::cacheMap.clear();
    RefBase::lineValue.clear();
    // LoadGeneric lowers this only for a table that loaded, so a failed one would otherwise still
    // count in the next game.
    RefDataMgr::pendings = 0;
});
}  // namespace

template <class R>
std::shared_ptr<R> RefRecord<R>::GetRef(int key) {
    auto it = cacheMap.find(key);
    if (it != cacheMap.end()) return it->second;
    eng::Log::Error(std::string("error ") + R::CLASS_NAME + " key:" + std::to_string(key));
    return nullptr;
}

template <class R>
std::string RefRecord<R>::TableName() {
    std::string name = std::string(R::CLASS_NAME).substr(3);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The template bodies above are visible only in this file, so a new record class needs its own
// line here to link.
template class RefRecord<RefShop>;
template class RefRecord<RefSign>;
template class RefRecord<RefTask>;
template class RefRecord<RefUnits>;

void RefShop::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    ItemId = GetInt("ItemId");
    // The field hides the enum of the same name, hence the leading ::.
    UnLockType = GetEnum<::UnLockType>("UnLockType");
    Param = GetInt("Param");
    Desc = GetString("Desc");
}

void RefSign::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Day = GetInt("Day");
    RewardType = GetEnum<::RewardType>("RewardType");
    RewardNum = GetInt("RewardNum");
}

void RefTask::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    TaskId = GetInt("TaskId");
    TaskType = GetEnum<::TaskType>("TaskType");
    Condition = GetInt("Condition");
}

void RefUnits::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    UnitsID = GetInt("UnitsID");
    Part = GetString("Part");
}
