#pragma once
// The record classes of the designer tables. Each keeps its records in a static map by key;
// its table is its class name without "Ref", in lower case ("RefShop" reads "refdata/shop").
#include "core/refdata/RefBase.h"

#include <map>
#include <memory>
#include <string>

template <class R>
class RefRecord : public RefBase {
public:
    static inline std::map<int, std::shared_ptr<R>> cacheMap;

    // The record under the key, or nullptr with an error line.
    static std::shared_ptr<R> GetRef(int key);
    static std::string TableName();
    std::string ClassName() const override { return R::CLASS_NAME; }
};

class RefShop : public RefRecord<RefShop> {
public:
    static constexpr const char* CLASS_NAME = "RefShop";
    int ItemId = 0;
    ::UnLockType UnLockType = ::UnLockType::None;
    int Param = 0;
    std::string Desc;
    std::string GetFirstKeyName() const override { return "ItemId"; }
    void LoadByLine(const TableRow& row, int lineNumber) override;
};

class RefSign : public RefRecord<RefSign> {
public:
    static constexpr const char* CLASS_NAME = "RefSign";
    int Day = 0;
    ::RewardType RewardType = ::RewardType::Coin;
    int RewardNum = 0;
    std::string GetFirstKeyName() const override { return "Day"; }
    void LoadByLine(const TableRow& row, int lineNumber) override;
};

class RefTask : public RefRecord<RefTask> {
public:
    static constexpr const char* CLASS_NAME = "RefTask";
    int TaskId = 0;
    ::TaskType TaskType = ::TaskType::Nothing;
    int Condition = 0;
    std::string GetFirstKeyName() const override { return "TaskId"; }
    void LoadByLine(const TableRow& row, int lineNumber) override;
};

class RefUnits : public RefRecord<RefUnits> {
public:
    static constexpr const char* CLASS_NAME = "RefUnits";
    int UnitsID = 0;
    std::string Part;
    std::string GetFirstKeyName() const override { return "UnitsID"; }
    void LoadByLine(const TableRow& row, int lineNumber) override;
};
