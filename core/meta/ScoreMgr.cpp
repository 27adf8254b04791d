/*
 * Tracks the running score, which lives in memory, and the best score, which is saved and
 * announced as task progress.
 */
#include "core/meta/ScoreMgr.h"

#include "core/bus/Send.h"
#include "core/refdata/RefEnums.h"
#include "core/save/LocalSave.h"

void ScoreMgr::Init() { m_bestScore = LocalSave::GetInt(TaskType::BestScore, 0); }

void ScoreMgr::SetBestScore(int value) {
    m_bestScore = value;
    LocalSave::SetInt(TaskType::BestScore, value);
    // Sent after saving, because TaskMgr reads the progress back from LocalSave.
    Send::SendMsg(SendType::TaskValueChange, {TaskType::BestScore});
}

void ScoreMgr::SetScore(int value) {
    const int old = m_score;
    m_score = value;
    Send::SendMsg(SendType::ScoreChange, {value - old, m_score});
    if (m_score > m_bestScore) SetBestScore(m_score);
}
