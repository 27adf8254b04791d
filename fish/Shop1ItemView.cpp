/*
 * Stops sales at once; a delayed callback reopens them through the singleton.
 */
#include "fish/Shop1ItemView.h"

#include "core/delay/ToolMgr.h"

void Shop1ItemView::ForbidSellFish() {
    isCanSellFish = false;
    ToolMgr::Instance().DelayCallBack([] { Shop1ItemView::Instance().isCanSellFish = true; }, FORBID_TIME);
}
