#pragma once
// Daily sign-in of the meta-progression services.
#include "core/Singleton.h"
#include "core/refdata/RefRecords.h"

#include <memory>
#include <string>
#include <vector>

class SignMgr : public Singleton<SignMgr> {
public:
    static constexpr const char* LAST_SIGNED_TIME = "LastSignedTime";

    void Init();
    // Whole days between the stored last sign-in date and today; -1 when never signed
    // or the stored date does not read as YYYY-MM-DD.
    int DaysSinceLastSign() const { return daysSinceLastSign; }
    int SignInDay() const;
    void SetSignInDay(int days);
    const std::vector<std::shared_ptr<RefSign>>& SignList() const { return signList; }

    static int DaysBetween(const std::string& fromDate, const std::string& toDate);
    static std::string Today();

private:
    int daysSinceLastSign = -1;
    std::vector<std::shared_ptr<RefSign>> signList;
};
