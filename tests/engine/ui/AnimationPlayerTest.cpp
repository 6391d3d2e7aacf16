/*
 * Runs the two clips of a chest template and checks where they leave positions, scales, colours
 * and active flags. The fixture registers the UI types, parses the JSON into a template,
 * instantiates it under a canvas and listens for clip ends. Playback tests call Play, advance time
 * through Frames and then read the transforms and the list of ended clips. The last two tests skip
 * playback and put clips through FieldTraits, once with broken JSON and once as a round trip.
 */
#include "UiTestSupport.h"

#include "engine/resources/Instantiate.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/RegisterUiComponents.h"
#include "engine/ui/RegisterUiWidgets.h"

#include <string>
#include <vector>

using namespace engine;
using uitest::UiTest;

namespace {

// A chest in the Animation/ template format: "wait" bobs the body forever, "open" lifts and turns the
// lid, tints the body, hides the lid at the end and shows the glow.
const char* kChest = R"({
  "name": "Chest",
  "rectTransform": {"sizeDelta": [200, 200]},
  "components": [{"type": "AnimationPlayer", "fields": {"m_clips": [
    {"name": "wait", "loop": true, "tracks": [
      {"path": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 10, 0]], [1, [0, 0, 0]]]}]},
    {"name": "open", "tracks": [
      {"path": "Body/Lid", "property": "position", "keys": [[0, [0, 50, 0]], [0.3, [0, 80, 0]], [0.55, [5, 90, 0]]]},
      {"path": "Body/Lid", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.55, [0, 0, 30]]]},
      {"path": "Body", "property": "scale", "keys": [[0, 1], [0.2, [1.2, 0.8, 1]], [0.55, [1, 1, 1]]]},
      {"path": "Body", "property": "color", "keys": [[0, "#FFFFFF"], [0.55, "#FFCC00"]]},
      {"path": "Glow", "property": "active", "keys": [[0, false], [0.4, true]]}]}
  ]}}],
  "children": [
    {"name": "Body", "rectTransform": {"sizeDelta": [200, 200]}, "components": [{"type": "Image"}],
     "children": [{"name": "Lid", "rectTransform": {"sizeDelta": [200, 60]}}]},
    {"name": "Glow", "active": false, "rectTransform": {"sizeDelta": [300, 300]}}
  ]
})";

class AnimationPlayerTest : public UiTest {
public:
    // The JSON names its components by type string, so both registration calls come before the
    // template is parsed and instantiated.
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiComponents();
        RegisterUiWidgetComponents();
        Canvas& canvas = MakeCanvas();
        root = &Instantiate(Template::FromJson(Json::parse(kChest), "Animation/Chest"), &canvas.transform());
        player = root->GetComponent<AnimationPlayer>();
        ASSERT_NE(player, nullptr);
        // One entry is added per end event, so the size of the list shows how often a clip ended
        // and its content shows which.
        player->onClipEnd.Add([this](const std::string& clip) { ended.push_back(clip); });
        body = root->transform().Find("Body");
        lid = root->transform().Find("Body/Lid");
        glow = root->transform().Find("Glow");
    }
    // Advances n equal steps: Frames(12, 1/60) moves the clip by 0.2 s.
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }

    // These point into the instantiated tree and do not own it; SetUp fills them before a test
    // body runs.
    GameObject* root = nullptr;
    AnimationPlayer* player = nullptr;
    Transform* body = nullptr;
    Transform* lid = nullptr;
    Transform* glow = nullptr;
    std::vector<std::string> ended;
};

TEST_F(AnimationPlayerTest, TheTemplateCarriesItsClips) {
    ASSERT_EQ(player->m_clips.size(), 2u);
    const AnimationClip* open = player->FindClip("open");
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->loop);
    EXPECT_FLOAT_EQ(open->length, 0.55f);  // its last key
    EXPECT_EQ(open->tracks.size(), 5u);
    EXPECT_FALSE(player->Play("fly"));
    EXPECT_FALSE(player->isPlaying());
}

// 0.55 s in steps of 1/60 never hits the last key's time: the end must still land on it exactly.
TEST_F(AnimationPlayerTest, APlayOnceLandsExactlyOnTheLastKeysAndEndsOnce) {
    ASSERT_TRUE(player->Play("open"));
    Frames(12, 1.f / 60.f);  // 0.2 s: the squash
    EXPECT_NEAR(body->localScale().x, 1.2f, 1e-3f);
    EXPECT_NEAR(body->localScale().y, 0.8f, 1e-3f);
    EXPECT_FALSE(glow->gameObject().activeSelf());
    EXPECT_TRUE(ended.empty());
    // The lid is between its keys at 0.3 s (y 80) and 0.55 s (y 90), so y must lie strictly
    // between the two. The glow's key at 0.4 s has just been passed.
    Frames(13, 1.f / 60.f);  // 0.4167 s: the glow is on, the lid between its keys
    EXPECT_TRUE(glow->gameObject().activeSelf());
    EXPECT_GT(lid->localPosition().y, 80.f);
    EXPECT_LT(lid->localPosition().y, 90.f);
    // A further second runs well past the end. The exact comparisons below hold only if the last
    // key's own values are applied, and the single entry in ended shows that later ticks do not
    // report the end again.
    Frames(60, 1.f / 60.f);
    EXPECT_EQ(lid->localPosition(), Vector3(5.f, 90.f, 0.f));
    EXPECT_EQ(body->localScale(), Vector3(1.f));
    EXPECT_NEAR(lid->localEulerAngles().z, 30.f, 1e-3f);
    auto* img = body->gameObject().GetComponent<Image>();
    EXPECT_EQ(img->color(), Color::FromHex("#FFCC00"));
    EXPECT_EQ(ended, (std::vector<std::string>{"open"}));
    EXPECT_FALSE(player->isPlaying());
    // The clock stops at the clip's length, although 85 ticks add up to about 1.42 s.
    EXPECT_FLOAT_EQ(player->time(), 0.55f);
}

TEST_F(AnimationPlayerTest, ALargeStepStillEndsOnTheLastKeys) {
    player->Play("open");
    // The clock would go from 0.3 to 0.6 s, jumping over the last keys at 0.55 s.
    Frames(2, 0.3f);
    EXPECT_EQ(lid->localPosition(), Vector3(5.f, 90.f, 0.f));
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(AnimationPlayerTest, ALoopWrapsAndNeverEnds) {
    player->Play("wait");
    // 30 steps of 0.05 s make 1.5 s, which wraps to 0.5 s, the key with y 10. Five more wrap to
    // 0.75 s, halfway from 10 back to 0, hence 5.
    Frames(30, 0.05f);  // 1.5 s: half a loop past the first
    EXPECT_NEAR(body->localPosition().y, 10.f, 1e-3f);
    Frames(5, 0.05f);   // 1.75 s
    EXPECT_NEAR(body->localPosition().y, 5.f, 1e-3f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(ended.empty());
}

TEST_F(AnimationPlayerTest, PlayingAgainStartsOverAndEndsAgain) {
    player->Play("open");
    // 40 ticks are about 0.67 s, enough to finish the 0.55 s clip.
    Frames(40, 1.f / 60.f);
    player->Play("open");
    // No tick lies between Play and these checks, so Play itself has to apply the keys at time 0,
    // including the glow's false.
    EXPECT_EQ(lid->localPosition(), Vector3(0.f, 50.f, 0.f));
    EXPECT_FALSE(glow->gameObject().activeSelf());
    Frames(40, 1.f / 60.f);
    EXPECT_EQ(ended, (std::vector<std::string>{"open", "open"}));
}

TEST_F(AnimationPlayerTest, ABadClipIsRefusedWithItsReason) {
    struct Case {
        const char* clip;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"name": "a", "tracks": [{"path": "B", "property": "wobble", "keys": [[0, 1]]}]})", "unknown property"},
             {R"({"name": "a", "tracks": [{"path": "B", "property": "scale", "keys": []}]})", "has no keys"},
             {R"({"name": "a", "tracks": [{"path": "B", "property": "scale", "keys": [[0]]}]})", "a key is [time, value]"},
             {R"({"name": "a", "tracks": [{"path": "B", "property": "color", "keys": [[0, 5]]}]})", "clip a:"},
             {R"([1, 2])", "is an object"}}) {
        // Clip and error are new for each row, so a message left by an earlier row cannot satisfy
        // the search for this row's reason.
        AnimationClip clip;
        std::string error;
        ReferenceScope scope;
        EXPECT_FALSE(FieldTraits<AnimationClip>::Read(Json::parse(c.clip), clip, scope, error)) << c.clip;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(AnimationPlayerTest, AClipWritesBackAsItWasRead) {
    const AnimationClip& open = *player->FindClip("open");
    ReferenceScope scope;
    // The comparison is between parsed key values and not JSON text, so a scale given as the plain
    // number 1 may be written in another form and still pass.
    Json written = FieldTraits<AnimationClip>::Write(open, scope);
    AnimationClip again;
    std::string error;
    ASSERT_TRUE(FieldTraits<AnimationClip>::Read(written, again, scope, error)) << error;
    // The sizes are asserted before the loops index both clips side by side; a shorter result
    // stops the test here instead of being read out of range.
    ASSERT_EQ(again.tracks.size(), open.tracks.size());
    for (size_t i = 0; i < open.tracks.size(); ++i) {
        ASSERT_EQ(again.tracks[i].keys.size(), open.tracks[i].keys.size());
        for (size_t k = 0; k < open.tracks[i].keys.size(); ++k) {
            EXPECT_EQ(again.tracks[i].keys[k].value, open.tracks[i].keys[k].value) << i << "/" << k;
        }
    }
}

}  // namespace
