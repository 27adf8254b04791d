/*
 * Opens the loading window from the game's own content and follows it until it is hidden again.
 * The fixture builds the UI root that the window is placed under, then the test opens the window,
 * sends it progress over the message bus and closes it. Engine steps drive the layout and the
 * fade.
 */
#include "WindowTestSupport.h"

#include "core/bus/Send.h"
#include "platform/ui/UiText.h"
#include "ui/LoadingWindow.h"

#include <algorithm>

using namespace wintest;

namespace {

// Builds the callback the window would register and searches the bus table for an equal one, so it
// matches this window and this method. A message type without an entry counts as not subscribed.
bool Subscribed(LoadingWindow* window) {
    const BroadcastCallBack handler(window, &LoadingWindow::OnLoadingProgress);
    const auto& table = Send::Instance().broadcastTable;
    auto it = table.find(SendType::LoadingProgress);
    return it != table.end() && std::find(it->second.begin(), it->second.end(), handler) != it->second.end();
}

}  // namespace

// The game's own content: the start scene's UI root and the loading window's template.
class LoadingWindowTest : public ::testing::Test {
protected:
    // ASSERT macros cannot be used in a constructor, so a template that does not load is recorded
    // with ADD_FAILURE and not instantiated.
    LoadingWindowTest() {
        eng::Screen::SetSize(1080, 1920);
        eng::RegisterUiComponents();
        RegisterGameComponents();
        eng::Resources::SetRoot(fs::path(FISHFARM_SOURCE_DIR) / "content");
        const auto uiRoot = eng::Resources::LoadTemplate("Scene/UIRoot");
        if (!uiRoot) ADD_FAILURE() << "Scene/UIRoot does not load";
        else uiRoot->Instantiate();
    }
    // Members are constructed before the constructor's body runs, so the engine exists by the time
    // the UI root is instantiated.
    eng::Engine engine;
};

TEST_F(LoadingWindowTest, OpensOnTheSystemCanvasAndTakesProgressOnlyWhileOpen) {
    eng::LogCapture log;
    WindowMgr::Instance().OpenWindow<LoadingWindow>();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    LoadingWindow* window = LoadingWindow::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, WindowMgr::Instance().GetWindow("LoadingWindow"));
    EXPECT_TRUE(window->hasOpen);
    EXPECT_TRUE(window->GameObject().ActiveInHierarchy());
    EXPECT_EQ(window->GameObject().Parent(), UIRootTwoD::Instance()->CanvasOf(WindowType::System));
    eng::SceneObject* title = window->GameObject().Find("txtTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<eng::UiText>()->Text(), "Fish Farm");
    // Full screen: its rectangle covers the canvas.
    engine.Step(FRAME);
    const eng::PixelRect rect = window->GameObject().GetComponent<eng::UiRect>()->ScreenRect();
    EXPECT_NEAR(rect.Size().x, 1080, 1e-3f);
    EXPECT_NEAR(rect.Size().y, 1920, 1e-3f);

    EXPECT_TRUE(Subscribed(window));
    EXPECT_NO_THROW(Send::SendMsg(SendType::LoadingProgress, {0.5f}));
    EXPECT_THROW(Send::SendMsg(SendType::LoadingProgress, {"half"}), PayloadError);  // it reads a float

    // Closing fades it out over 0.3 s; the progress is no longer taken at once.
    WindowMgr::Instance().CloseWindow<LoadingWindow>();
    EXPECT_FALSE(Subscribed(window));
    // The payload that threw while the window was subscribed now passes, which shows that the
    // handler is not called although the window is still fading.
    EXPECT_NO_THROW(Send::SendMsg(SendType::LoadingProgress, {"half"}));
    for (int i = 0; i < 9; ++i) engine.Step(FRAME);
    EXPECT_TRUE(window->GameObject().ActiveSelf());
    const float halfWay = window->GameObject().GetComponent<eng::CanvasGroup>()->Alpha();
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 1.0f);
    // With the 9 frames before, this makes 21, or 0.35 s, a little past the end of the fade.
    for (int i = 0; i < 12; ++i) engine.Step(FRAME);
    EXPECT_FALSE(window->GameObject().ActiveSelf());
}
