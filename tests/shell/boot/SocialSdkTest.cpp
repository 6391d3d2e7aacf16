/*
 * Checks SocialSdk against a bare engine: Init only queues its work, and the next Engine::Tick
 * finishes it and runs the callbacks. Each fixture test builds a new engine and expects the SDK to
 * start uninitialised, so state must not leak from one test to the next. The last test runs
 * without an engine and expects refusals with one logged error.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "services/SocialSdk.h"
#include "tests/shell/boot/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SocialSdkTest : public ::testing::Test {
protected:
    engine::Engine m_engine;
};

TEST_F(SocialSdkTest, InitialisationCompletesOnTheNextFrameAndOnlyOnce) {
    int completions = 0;
    bool initialisedInCallback = false;
    SocialSdk::Init([&] {
        ++completions;
        initialisedInCallback = SocialSdk::IsInitialized();
    }, nullptr);
    shelltest::LogCapture log;
    // Adding 100 instead of 1 makes a wrongly run second callback stand out: the final count must
    // be exactly 1.
    SocialSdk::Init([&] { completions += 100; }, nullptr);
    EXPECT_EQ(log.Count("[SocialSdk] warning: Init: already initialised or initialising"), 1);
    EXPECT_FALSE(SocialSdk::IsInitialized());

    m_engine.Tick(0.02f);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_TRUE(initialisedInCallback);
    m_engine.Tick(0.02f);
    SocialSdk::Init([&] { completions += 100; }, nullptr);
    m_engine.Tick(0.02f);
    EXPECT_EQ(completions, 1);
}

TEST_F(SocialSdkTest, OnlyAnInitialisedSdkTakesTheActivation) {
    SocialSdk::ActivateApp();
    // A refused activation is not remembered: the count reaches 2 after Init, not 3.
    EXPECT_EQ(SocialSdk::ActivationCount(), 0);
    SocialSdk::Init(nullptr, nullptr);
    m_engine.Tick(0.02f);
    SocialSdk::ActivateApp();
    SocialSdk::ActivateApp();
    EXPECT_EQ(SocialSdk::ActivationCount(), 2);
}

TEST_F(SocialSdkTest, HideAndShowReachTheCallbackInOrderOnTheFrameLoop) {
    std::vector<bool> heard;
    SocialSdk::NotifyGameShown(false);  // before the SDK was started: nobody to tell
    m_engine.Tick(0.02f);
    SocialSdk::Init(nullptr, [&](bool shown) { heard.push_back(shown); });
    SocialSdk::NotifyGameShown(false);
    SocialSdk::NotifyGameShown(true);
    EXPECT_TRUE(heard.empty()) << "delivered at the frame, not from inside the platform's report";
    m_engine.Tick(0.02f);
    // The report made before Init is dropped, not replayed, so two entries come out of three
    // calls.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST(SocialSdkWithoutEngine, CallsAreRefusedQuietly) {
    shelltest::LogCapture log;
    SocialSdk::Init(nullptr, nullptr);
    SocialSdk::ActivateApp();
    SocialSdk::NotifyGameShown(true);
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 0);
    EXPECT_EQ(log.Count("[SocialSdk] error: Init: no engine is running"), 1);
}

}  // namespace
