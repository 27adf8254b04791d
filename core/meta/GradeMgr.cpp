/*
 * Keeps the grade, which is saved, and the experience, which starts at 0 on each Init; the cap is
 * grade * 100 + 100.
 */
#include "core/meta/GradeMgr.h"

#include "core/bus/Send.h"
#include "core/refdata/RefEnums.h"
#include "core/save/LocalSave.h"

void GradeMgr::Init() {
    m_grade = LocalSave::GetInt(GRADE, 1);
    m_expCap = m_grade * 100 + 100;
    m_exp = 0;
}

void GradeMgr::SetGrade(int value) {
    const int old = m_grade;
    m_grade = value;
    m_expCap = m_grade * 100 + 100;
    LocalSave::SetInt(GRADE, m_grade);
    Send::SendMsg(SendType::GradeChange, {value - old, m_grade});
    Send::SendMsg(SendType::TaskValueChange, {TaskType::GradeNum});
}

void GradeMgr::SetExp(int value) {
    const int old = m_exp;
    m_exp = value;
    // SetGrade raises the cap between rounds: at grade 1, 550 loses 200, then 300, leaving 50 at
    // grade 3.
    while (m_exp >= m_expCap) {
        m_exp -= m_expCap;
        SetGrade(m_grade + 1);
    }
    Send::SendMsg(SendType::ExpChange, {value - old, m_exp, m_expCap});
}
