#pragma once
#include "core/Singleton.h"

// Best score of the meta-progression services, stored under the task kind's name.
class ScoreMgr : public Singleton<ScoreMgr> {
public:
    void Init();
    int BestScore() const { return m_bestScore; }
    void SetBestScore(int value);
    int Score() const { return m_score; }
    void SetScore(int value);

private:
    int m_bestScore = 0;
    int m_score = 0;
};
