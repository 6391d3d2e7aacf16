#include "engine/core/Application.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A component that asks to quit from its Update, as a page's back action does.
class QuitOnFrame : public Component {
public:
    int frame = 3;
    int updates = 0;
    void Update() override {
        if (++updates == frame) Application::Quit();
    }
    const char* TypeName() const override { return "QuitOnFrame"; }
};

TEST(ApplicationTest, AQuitAskedForDuringAFrameIsSeenAfterItAndBelongsToItsEngine) {
    {
        Engine engine;
        auto& q = GameObject::Create("Q").AddComponent<QuitOnFrame>();
        int frames = 0;
        // The front end's loop, as the game runs it.
        while (!Application::QuitRequested() && frames < 100) {
            engine.Tick(1.f / 60.f);
            ++frames;
        }
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(q.updates, 3);  // the frame that asked ran to its end
        Application::Quit();      // asking again changes nothing
        EXPECT_TRUE(Application::QuitRequested());
        Application::CancelQuit();
        EXPECT_FALSE(Application::QuitRequested());
        Application::Quit();
    }
    Engine fresh;
    EXPECT_FALSE(Application::QuitRequested());
}

TEST(ApplicationTest, QuitWithoutAnEngineDoesNothing) {
    Application::Quit();
    EXPECT_FALSE(Application::QuitRequested());
}

}  // namespace
