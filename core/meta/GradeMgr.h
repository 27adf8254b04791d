#pragma once
// Player grade and experience of the meta-progression services (unused by the farm itself).
#include "core/Singleton.h"

class GradeMgr : public Singleton<GradeMgr> {
public:
    static constexpr const char* GRADE = "Grade";

    void Init();
    int Grade() const { return m_grade; }
    void SetGrade(int value);
    int Exp() const { return m_exp; }
    void SetExp(int value);
    int ExpCap() const { return m_expCap; }

private:
    int m_grade = 1;
    int m_exp = 0;
    int m_expCap = 200;
};
