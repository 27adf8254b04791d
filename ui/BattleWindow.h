#pragma once
// The play HUD: the gold balance and the four fish counters, at most one of the three action
// buttons (scatter fry, feed, catch) for the fishpond the character stands at, the settings
// button, and the anchors the coin effects fly from and to. Its joystick area lies under
// everything else.
#include "core/bus/MsgValue.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/Button.h"
#include "ui/HudFeedback.h"
#include "ui/window/BaseWindowWrapper.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class UiImage;
class UiText;
}  // namespace eng

class BattleWindow : public BaseWindowWrapper<BattleWindow> {
public:
    // The action names that select a button (the fishpond's next action).
    static constexpr const char* SCATTER = "Scatter";
    static constexpr const char* FEED = "Feed";
    static constexpr const char* CATCH = "Catch";
    static constexpr float BUTTON_TIME = 0.2f;  // seconds a button takes to grow or shrink
    static constexpr eng::Ease BUTTON_POP_EASE = eng::Ease::OutBack;  // the shape of its growth
    static constexpr int COIN_BURST = 15;       // coins of the burst from a marker to the gold icon

    eng::Ref<eng::UiImage> ImgGold;
    eng::ObjectRef GoldFlyRoot;
    eng::Ref<eng::UiText> txtMoney;
    eng::Ref<eng::UiText> txtFish1;
    eng::Ref<eng::UiText> txtFish2;
    eng::Ref<eng::UiText> txtFish3;
    eng::Ref<eng::UiText> txtFish4;
    eng::Ref<eng::Button> btnScatter;
    eng::Ref<eng::Button> btnFeed;
    eng::Ref<eng::Button> btnCatch;
    eng::Ref<eng::Button> btnSetting;  // "Root/btnSetting": opens the settings over play
    // The hide tween CloseButton last started for each button.
    eng::TweenHandle btnScatterTW;
    eng::TweenHandle btnFeedTW;
    eng::TweenHandle btnCatchTW;
    // The tween ButtonActiveCtrl last started for each button (scatter, feed, catch) and whether
    // it grows the button. A stream of identical requests leaves it running; any other change
    // to that button ends it first, so an old grow never writes over a newer snap or shrink.
    std::array<eng::TweenHandle, 3> btnActiveTW;
    std::array<bool, 3> btnActiveShow{};
    eng::ObjectRef hintPointRT;
    HudFeedback feedback;  // "+N" from a sale, the throbbing gold, "Level N" over a merged pond
    std::vector<eng::Ref<eng::Button>> btnList;  // scatter, feed, catch

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    // ShowBtn [bool show, string action name]; a missing or empty name hides all buttons.
    void OnShowBtn(const Payload& payload);
    // ShowGoldFX [vector world position, int gold (optional)]: the hint point goes over it,
    // and a burst of coins flies from there to the gold icon; with the gold a sale starts
    // paying, "+gold" rises from there too.
    void OnShowGoldFX(const Payload& payload);
    // GoldChange [int change, int new balance].
    void OnGoldChange(const Payload& payload);
    // FishNumChange [int fish kind 1..4, int new count]; other kinds are ignored.
    void OnFishNumChange(const Payload& payload);

    // Grows (or shrinks) the named button over 0.2 s and snaps the other two to nothing, so
    // only one button is ever visible.
    void ButtonActiveCtrl(bool isShow, const std::string& btnName);
    // Shrinks all three buttons away over 0.2 s.
    void CloseButton();

    void OnBtnScatterClick();
    void OnBtnFeedClick();
    void OnBtnCatchClick();
    void OnBtnSettingClick();

protected:
    // Escape closes the settings over play, or else pauses or resumes play.
    void Update() override;

private:
    eng::UiText* FishText(int kind) const;
    // Writes the count into the counter of kind 1..4; other kinds are ignored.
    void ShowFishCount(int kind, int count);
    // 0, 1, 2 for "Scatter", "Feed", "Catch"; -1 for another name.
    static int ButtonIndex(const std::string& btnName);
    // The hide tween CloseButton recorded for button i.
    eng::TweenHandle& CloseTween(int i);
    // Ends every tween this window started on button i.
    void StopButtonTweens(int i);
};
