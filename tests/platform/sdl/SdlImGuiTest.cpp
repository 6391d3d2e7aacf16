// The editor panel's ImGui on the real window, headless: which events it keeps from the game, and
// that input posted into SDL's queue (what the input scripts do) presses its buttons.
#include "SdlTestSupport.h"

#include "platform/sdl/SdlImGui.h"

#include <SDL.h>
#include <imgui.h>

#include <vector>

namespace platform {
namespace {

using engine::Key;
using engine::PlatformEvent;
using engine::PlatformEventType;
using engine::Vector2;

// The panel window of these tests: 200 x 100 at (20, 30) from the window's top-left corner.
constexpr float kLeft = 20.f, kTop = 30.f, kWidth = 200.f, kHeight = 100.f;
constexpr float kScreenHeight = 960.f;

// A point of the window in the game's screen (from the bottom-left corner).
Vector2 Screen(float x, float yFromTop) { return {x, kScreenHeight - yFromTop}; }

PlatformEvent Pointer(PlatformEventType type, Vector2 at) {
    PlatformEvent e;
    e.type = type;
    e.pointerId = engine::kPointerMouseLeft;
    e.position = at;
    return e;
}

PlatformEvent KeyPress(Key key) {
    PlatformEvent e;
    e.type = PlatformEventType::KeyDown;
    e.key = key;
    return e;
}

class SdlImGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.Init(testing::HeadlessOptions("imgui"))) << sdl.Error();
        ASSERT_TRUE(sdl.Gui().IsReady());
        sdl.PollEvents();  // the window's own start-up events
        sdl.Gui().SetOpen(true);
        PanelFrame();  // a window shows from its second frame on
        PanelFrame();
    }

    // One frame of a panel with a button over a text field; true when the button fired.
    bool PanelFrame() {
        SdlImGui& gui = sdl.Gui();
        if (!gui.BeginFrame(1.f / 60.f)) return false;
        ImGui::SetNextWindowPos(ImVec2(kLeft, kTop));
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        const bool pressed = ImGui::Button("Press", ImVec2(kWidth - 20.f, 30.f));
        ImGui::InputText("##name", text, sizeof text);
        ImGui::End();
        gui.EndFrame();
        return pressed;
    }

    std::vector<PlatformEvent> Post(std::vector<PlatformEvent> events) {
        sdl.PostEvents(events);
        return sdl.PollEvents();
    }

    static int Count(const std::vector<PlatformEvent>& events, PlatformEventType type) {
        int n = 0;
        for (const auto& e : events) n += e.type == type;
        return n;
    }

    SdlPlatform sdl;
    char text[32] = "";
};

TEST_F(SdlImGuiTest, PressesOverThePanelStayThereAndOthersReachTheGame) {
    ASSERT_FALSE(sdl.Gui().Windows().empty());

    // A press on the panel, its drag off the panel and its release: none of it is the game's.
    auto over = Post({Pointer(PlatformEventType::PointerMove, Screen(60.f, 60.f)),
                      Pointer(PlatformEventType::PointerDown, Screen(60.f, 60.f)),
                      Pointer(PlatformEventType::PointerMove, Screen(400.f, 700.f)),
                      Pointer(PlatformEventType::PointerUp, Screen(400.f, 700.f))});
    EXPECT_TRUE(over.empty()) << over.size() << " events leaked to the game";

    // A press beside the panel is the game's, at the exact (sub-pixel) place it was made.
    const Vector2 beside{300.25f, 500.75f};
    auto outside = Post({Pointer(PlatformEventType::PointerDown, beside),
                         Pointer(PlatformEventType::PointerUp, beside)});
    ASSERT_EQ(Count(outside, PlatformEventType::PointerDown), 1);
    ASSERT_EQ(Count(outside, PlatformEventType::PointerUp), 1);
    EXPECT_EQ(outside[0].position.x, beside.x);
    EXPECT_EQ(outside[0].position.y, beside.y);

    // A drag that starts on the board and crosses the panel stays the game's all the way.
    auto across = Post({Pointer(PlatformEventType::PointerDown, Screen(300.f, 60.f)),
                        Pointer(PlatformEventType::PointerMove, Screen(60.f, 60.f)),
                        Pointer(PlatformEventType::PointerUp, Screen(60.f, 60.f))});
    EXPECT_EQ(across.size(), 3u);

    // Closed, the panel keeps nothing: the same press on its old place is the game's.
    sdl.Gui().SetOpen(false);
    auto closed = Post({Pointer(PlatformEventType::PointerDown, Screen(60.f, 60.f))});
    EXPECT_EQ(Count(closed, PlatformEventType::PointerDown), 1);
}

TEST_F(SdlImGuiTest, APostedTapPressesAPanelButton) {
    // A tap as an input script plays it: move and press in one frame, release in the next.
    Post({Pointer(PlatformEventType::PointerMove, Screen(60.f, 50.f)),
          Pointer(PlatformEventType::PointerDown, Screen(60.f, 50.f))});
    EXPECT_FALSE(PanelFrame());
    Post({Pointer(PlatformEventType::PointerUp, Screen(60.f, 50.f))});
    EXPECT_TRUE(PanelFrame());
    // Press and release between two frames still make a click.
    Post({Pointer(PlatformEventType::PointerDown, Screen(60.f, 50.f)),
          Pointer(PlatformEventType::PointerUp, Screen(60.f, 50.f))});
    bool fired = PanelFrame();
    fired = PanelFrame() || fired;
    EXPECT_TRUE(fired);
    // A tap beside the button presses nothing.
    Post({Pointer(PlatformEventType::PointerDown, Screen(400.f, 50.f))});
    PanelFrame();
    Post({Pointer(PlatformEventType::PointerUp, Screen(400.f, 50.f))});
    EXPECT_FALSE(PanelFrame());
}

TEST_F(SdlImGuiTest, KeysGoToTheGameUnlessATextFieldHasThem) {
    EXPECT_EQ(Count(Post({KeyPress(Key::Back)}), PlatformEventType::KeyDown), 1);

    // A tap on the text field (under the button) gives it the keyboard.
    Post({Pointer(PlatformEventType::PointerMove, Screen(60.f, 80.f)),
          Pointer(PlatformEventType::PointerDown, Screen(60.f, 80.f))});
    PanelFrame();
    Post({Pointer(PlatformEventType::PointerUp, Screen(60.f, 80.f))});
    PanelFrame();
    PanelFrame();
    ASSERT_TRUE(sdl.Gui().WantsKeyboard());
    EXPECT_EQ(Count(Post({KeyPress(Key::Back), KeyPress(Key::A)}), PlatformEventType::KeyDown), 0);
}

}  // namespace
}  // namespace platform
