#include "player/PlayerItemView.h"

void PlayerItemView::ShowWater(bool) {}
