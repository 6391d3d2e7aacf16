// The feedback form's wire format, the server address rules, and the post itself against a server of
// the test's own on 127.0.0.1, its result coming back through the main loop.
#include "engine/core/Engine.h"
#include "services/feedback/FeedbackForm.h"
#include "services/feedback/FeedbackPoster.h"
#include "services/feedback/FeedbackSettings.h"
#include "services/feedback/MainLoopQueue.h"
#include "shell/DebugLog.h"
#include "tests/services/feedback/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <thread>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Each row is checked in both directions. A space becomes "+", so a real plus has to become %2B or
// the two would decode alike. Text outside ASCII is escaped per UTF-8 byte, which is why the one
// Chinese character yields three escapes.
TEST(FeedbackFormEncoding, EncodesEachByteAsAFormDoes) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"two words", "two+words"},
        {"a&b=c+d%", "a%26b%3Dc%2Bd%25"},
        {"line\nbreak", "line%0Abreak"},
        {"Grüße", "Gr%C3%BC%C3%9Fe"},
        {"好", "%E5%A5%BD"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FeedbackForm::FormEncode(c.in), c.out);
        EXPECT_EQ(FeedbackForm::FormDecode(c.out), c.in);
    }
}

TEST(FeedbackFormEncoding, SendsTheEightFieldsInTheirOrder) {
    FeedbackForm form;
    form.lang = "ZH_TW";
    form.rate = 1;
    // The text holds "&" and "=", the form's own separators. It survives the round trip only if
    // the values are escaped on encoding, and split apart before they are unescaped on decoding.
    form.comment = "stars & rings = fun?";
    form.ticketid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    form.os = "Linux 6.1";
    form.model = "Pixel 7";
    form.package = "com.example.game";
    form.version = "0.4.0.2144";
    const std::string body = form.Encode();
    // The first 27 characters end just inside the third field, which pins the order and the
    // separators in the raw text without relying on Decode.
    EXPECT_EQ(body.substr(0, 27), "lang=ZH_TW&rate=1&comment=s");
    const Fields expected{{"lang", "ZH_TW"},     {"rate", "1"},     {"comment", "stars & rings = fun?"},
                          {"ticketid", form.ticketid}, {"os", "Linux 6.1"}, {"model", "Pixel 7"},
                          {"package", "com.example.game"}, {"version", "0.4.0.2144"}};
    EXPECT_EQ(FeedbackForm::Decode(body), expected);
}

// Only a leading "KEY_" goes. The later underscore in "ZH_TW" stays, and a name without the prefix
// passes through unchanged.
TEST(FeedbackFormEncoding, LanguageFieldDropsThePrefixOnly) {
    EXPECT_EQ(FeedbackForm::LanguageField("KEY_EN"), "EN");
    EXPECT_EQ(FeedbackForm::LanguageField("KEY_ZH_TW"), "ZH_TW");
    EXPECT_EQ(FeedbackForm::LanguageField("FR"), "FR");
}

TEST(FeedbackServerAddress, OnlyHttpsOrThisMachine) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://feedback.example.org/", true},
        {"https://feedback.example.org:8443/api/feedback.php", true},
        {"http://127.0.0.1:8080/feedback.php", true},
        {"http://localhost/feedback.php", true},
        {"http://feedback.example.org/feedback.php", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://user@127.0.0.1/", false},
        {"https://user:pw@example.org/", false},
        {"ftp://example.org/", false},
        {"https:///feedback.php", false},
        {"https://example.org/a b", false},
        {"https://example.org/\r\nX: y", false},
        {"http://127.0.0.1:99999999/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FeedbackSettings::IsAllowedAddress(c.url), c.allowed) << c.url;
    }
}

// The slash between server and file name is added only when the address lacks one, so neither form
// ends up with a doubled or missing slash.
TEST(FeedbackServerAddress, EndpointIsFeedbackPhpUnderTheServer) {
    FeedbackSettings s;
    s.server = "https://example.org/support";
    EXPECT_EQ(s.EndpointUrl(), "https://example.org/support/feedback.php");
    s.server = "https://example.org/";
    EXPECT_EQ(s.EndpointUrl(), "https://example.org/feedback.php");
}

TEST(FeedbackServerAddress, VariableBeatsFileAndBadValuesAreRefused) {
    DebugLog::SetEchoToStderr(false);
    // Builds a lookup that owns a copy of the map. Capturing by value matters because the
    // parameter is gone once the outer lambda returns, while the lookup is called later, inside
    // Load.
    const auto env = [](std::map<std::string, std::string> vars) {
        return [vars](const char* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    };
    EXPECT_EQ(FeedbackSettings::Load(env({})).server, FeedbackSettings::DefaultServer);
    EXPECT_EQ(FeedbackSettings::Load(env({{FeedbackSettings::ServerVariable, "https://a.example/"}})).server,
              "https://a.example/");
    // A plain-http address elsewhere is never taken: the default stays.
    EXPECT_EQ(FeedbackSettings::Load(env({{FeedbackSettings::ServerVariable, "http://a.example/"}})).server,
              FeedbackSettings::DefaultServer);
    DebugLog::SetEchoToStderr(true);
}

// The poster's log lines are kept off stderr while these tests run, and the echo is put back after
// each one. The engine is a member, so each test gets a fresh main loop.
class FeedbackPosterTest : public ::testing::Test {
protected:
    void SetUp() override { DebugLog::SetEchoToStderr(false); }
    void TearDown() override { DebugLog::SetEchoToStderr(true); }

    // Posts and runs frames until the result came back through the main loop (or 15 s passed).
    std::optional<bool> PostAndWait(const std::string& url, const std::string& body) {
        // Three outcomes are kept apart: true, false, and empty when no answer came in time.
        // Comparing with optional false therefore fails on a timeout instead of taking it for a
        // reported failure.
        std::optional<bool> result;
        FeedbackPoster::Post(url, body, [&result](bool ok) { result = ok; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!result && std::chrono::steady_clock::now() < until) {
            // The callback runs from within a frame, so without the tick the result would never
            // arrive however long the loop waited. The short sleep leaves the processor to the
            // request in the meantime.
            engine.Tick(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return result;
    }

    engine::Engine engine;
};

TEST_F(FeedbackPosterTest, PostsTheFormAndAnswersOnTheMainLoop) {
    feedbacktest::LocalHttpServer server;
    ASSERT_NE(server.port(), 0);
    // Taken before the post, to be compared with the thread the callback runs on. The callback
    // writes plain locals without a lock, which is only right if it runs on this same thread.
    const std::thread::id mainThread = std::this_thread::get_id();
    std::optional<std::thread::id> answeredOn;
    bool ok = false;
    FeedbackPoster::Post(server.Url() + "feedback.php", "lang=EN&rate=5", [&](bool success) {
        answeredOn = std::this_thread::get_id();
        ok = success;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The loop ends after 15 s at the latest, so a lost answer fails the assertion below instead
    // of hanging the run.
    while (!answeredOn && std::chrono::steady_clock::now() < until) {
        engine.Tick(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(answeredOn.has_value());
    EXPECT_EQ(*answeredOn, mainThread);
    EXPECT_TRUE(ok);
    const auto requests = server.Requests();
    // Exactly one request: a post that succeeded is not sent again.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/feedback.php");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, "lang=EN&rate=5");
}

// Three different stages fail: the server answers 500, the connection finds no listener, and the
// address breaks the https rule. The caller sees the same false for each, and still through the
// main loop.
TEST_F(FeedbackPosterTest, FailuresComeBackAsFalse) {
    feedbacktest::LocalHttpServer refusing(500);
    const struct {
        const char* what;
        std::string url;
    } cases[] = {
        {"server error", refusing.Url() + "feedback.php"},
        {"nobody listening", "http://127.0.0.1:" + std::to_string(feedbacktest::LocalHttpServer::UnusedPort()) + "/feedback.php"},
        {"address not allowed", "http://feedback.example.org/feedback.php"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PostAndWait(c.url, "rate=1"), std::optional<bool>(false));
    }
    // Only the first case points at this server. A count of one shows that its 500 answer was not
    // followed by a second attempt.
    EXPECT_EQ(refusing.Requests().size(), 1u);
}

TEST(MainLoopQueueTest, WorkPostedFromAnotherThreadRunsOnTheNextFrameInOrder) {
    engine::Engine engine;
    std::vector<int> ran;
    auto inbox = MainLoopQueue::Current();
    ASSERT_NE(inbox, nullptr);
    // The queue pointer is copied into the thread, while the vector is shared by reference.
    // Joining at once means all three posts are finished before the checks, so no timing is
    // involved.
    std::thread([inbox, &ran] {
        for (int i = 0; i < 3; ++i) inbox->Post([&ran, i] { ran.push_back(i); });
    }).join();
    // Still empty after the join, so Post only queues the work and does not run it on the calling
    // thread. One tick then runs all three, not one per frame.
    EXPECT_TRUE(ran.empty());
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

}  // namespace
