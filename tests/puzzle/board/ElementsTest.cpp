// Locks, keys and lidded boxes on small boards, played through taps: a lock keeps its pin from taps
// and goes with its pin, a key rides its ring and opens a lock that shares a ring with another, a
// lid covers its pin while closed and flips at random after every pull.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "engine/physics/Collider.h"
#include "puzzle/board/BoxScript.h"
#include "puzzle/board/ElementScript.h"
#include "puzzle/board/KeyScript.h"
#include "puzzle/board/LockScript.h"
#include "puzzle/board/StageDataJson.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <optional>
#include <set>

namespace boardtest {
namespace {

std::shared_ptr<ElementData> OnPin(int32_t id, int32_t pin) {
    auto e = std::make_shared<ElementData>();
    e->mElementID = id;
    e->mElementData = pin;
    return e;
}

std::shared_ptr<ElementData> KeyAt(float x, float y) {
    auto e = std::make_shared<ElementData>();
    e->mElementID = ElementId::Key;
    KeyData key;
    key.mRotationEuler = {x, y, StageScript::PinZ};
    e->mElementData = key;
    return e;
}

class Elements : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        StageScript::ElementPrefab = [](int id) {
            switch (id) {
                case ElementId::Lock: return std::string("Prefab/element_lock");
                case ElementId::Key: return std::string("Prefab/element_key");
                case ElementId::Box: return std::string("Prefab/element_box");
                default: return std::string();
            }
        };
        m_collect = EventBus::CollectRing.Add([this](Component*) { ++collected; });
    }
    void TearDown() override {
        EventBus::CollectRing.Remove(m_collect);
        BoardTest::TearDown();
    }
    void Play(StageData level, std::vector<std::shared_ptr<ElementData>> elements) {
        level.mElements = std::move(elements);
        WriteLevel(1, level);
        Build(1);
    }
    template <typename T>
    std::vector<T*> All() const {
        GameObject* root = GameObject::Find("/ElementRoot");
        return root ? root->GetComponentsInChildren<T>(true) : std::vector<T*>{};
    }
    LockScript* LockOn(int pin) const {
        for (LockScript* lock : All<LockScript>()) {
            if (lock->Point() && lock->Point()->mPointIndex == pin) return lock;
        }
        return nullptr;
    }
    BoxScript* BoxOn(int pin) const {
        for (BoxScript* box : All<BoxScript>()) {
            if (box->Point() && box->Point()->mPointIndex == pin) return box;
        }
        return nullptr;
    }
    bool Tappable(int pin) const {
        PointControlScript* p = PinAt(pin);
        Collider* c = p ? ElementScript::PinCollider(*p) : nullptr;
        return c && c->enabled();
    }
    int collected = 0;

private:
    int m_collect = 0;
};

// A lock on the middle pin of a row: ring 0 runs over pins 0-1, ring 1 over pins 1-2.
StageData Row() { return Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0)}, {Cable({0, 1}, 0), Cable({1, 2}, 1)}); }

TEST_F(Elements, ALockKeepsItsPinFromTapsRattlesAndGoesWithItsPinsLastRing) {
    Play(Row(), {OnPin(ElementId::Lock, 1)});
    LockScript* lock = LockOn(1);
    ASSERT_NE(lock, nullptr);
    EXPECT_NEAR(lock->transform().position().x, PinAt(1)->transform().position().x, 1e-4f);
    EXPECT_FALSE(Tappable(1));

    // A tap on the locked pin lands on the lock: it rattles, and no ring moves.
    TapPin(1);
    EXPECT_TRUE(lock->IsShaking());
    EXPECT_NE(lock->transform().localEulerAngles(), Vector3(0.f));
    Settle();
    EXPECT_EQ(RingAt(0)->GetActiveDiscList().size(), 2u);
    EXPECT_EQ(RingAt(1)->GetActiveDiscList().size(), 2u);
    EXPECT_EQ(collected, 0);
    Frames(70);
    EXPECT_FALSE(lock->IsShaking());

    // The rings leave through the other pins; the last one takes the pin, and the lock with it.
    Ref<LockScript> ref(*lock);
    TapPin(0);
    Settle();
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(ref);
    TapPin(2);
    Settle();
    EXPECT_EQ(collected, 2);
    Frames(40);
    EXPECT_FALSE(ref);
}

// Two locked pins (1 and 2) share ring 0; the key rides ring 1, which pin 0 lets go of.
StageData TwoLocks() {
    return Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0), Pin(-2, 2)}, {Cable({1, 2}, 0), Cable({0, 3}, 1)});
}
std::vector<std::shared_ptr<ElementData>> TwoLocksAndKey() {
    return {OnPin(ElementId::Lock, 1), OnPin(ElementId::Lock, 2), KeyAt(-2.3f, 1.f)};
}

TEST_F(Elements, TheKeyRidesItsRingAndOpensOneOfTwoLocksThatShareARing) {
    std::set<int> opened;
    for (uint64_t seed = 1; seed <= 12 && opened.size() < 2; ++seed) {
        engine.Clear();
        Random::InitState(seed);
        Play(TwoLocks(), TwoLocksAndKey());
        std::vector<KeyScript*> keys = All<KeyScript>();
        ASSERT_EQ(keys.size(), 1u);
        KeyScript* key = keys[0];
        ASSERT_EQ(key->mLineControl.Get(), RingAt(1));
        EXPECT_NEAR(key->transform().localScale().x, 1.f, 1e-4f);
        // Beside ring 1's only edge, which runs up x = -2.
        EXPECT_NEAR(key->transform().position().y, 1.f, 0.3f);
        EXPECT_NEAR(std::abs(key->transform().position().x - (-2.f + StageScript::PinOffsetX)), RingAt(1)->fRadius, 0.3f);

        Ref<KeyScript> keyRef(*key);
        TapPin(0);
        bool stopped = false;
        for (int i = 0; i < 240 && keyRef; ++i) {
            Frames(1);
            stopped = stopped || (keyRef && keyRef->IsFlying() && CameraHandler::InputStop);
        }
        EXPECT_TRUE(stopped) << "board taps are held while the key flies";
        ASSERT_FALSE(keyRef) << "the key is used up";
        EXPECT_FALSE(CameraHandler::InputStop);
        Frames(40);
        const bool first = LockOn(1) == nullptr;
        const bool second = LockOn(2) == nullptr;
        ASSERT_NE(first, second) << "exactly one lock opens";
        const int open = first ? 1 : 2;
        EXPECT_TRUE(Tappable(open));
        EXPECT_FALSE(Tappable(3 - open));
        opened.insert(open);
    }
    EXPECT_EQ(opened.size(), 2u) << "either lock may be the one";
}

TEST_F(Elements, AnInstalledChooserPicksTheLockAndTheKeyWaitsWhileItAsksForTime) {
    // The program's chooser keeps a level winnable; here it names each lock in turn after asking for
    // a few frames, and the draw must not overrule it. Without an answer the draw decides.
    struct Case {
        int answer;   // the pin the chooser names, or NoPreference
        int expected; // the lock that opens; 0: either
    };
    const Case cases[] = {{1, 1}, {2, 2}, {KeyScript::NoPreference, 0}};
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("answer " + std::to_string(c.answer) + ", seed " + std::to_string(seed));
            engine.Clear();
            Random::InitState(seed);
            int asked = 0;
            std::vector<int> offered;
            KeyScript::LockChooser = [&](const StageScript&, int, const std::vector<int>& pins) {
                offered = pins;
                return ++asked < 5 ? KeyScript::NotYet : c.answer;
            };
            Play(TwoLocks(), TwoLocksAndKey());
            Ref<KeyScript> key(*All<KeyScript>().at(0));
            TapPin(0);
            for (int i = 0; i < 300 && key; ++i) Frames(1);
            KeyScript::LockChooser = nullptr;
            ASSERT_FALSE(key) << "the key is used up";
            EXPECT_EQ(asked, 5) << "asked again each frame until it answered";
            EXPECT_EQ(offered, (std::vector<int>{1, 2}));
            Frames(40);
            const int open = LockOn(1) == nullptr ? 1 : (LockOn(2) == nullptr ? 2 : -1);
            ASSERT_NE(open, -1) << "a lock opens";
            if (c.expected) EXPECT_EQ(open, c.expected);
        }
    }
}

// The same two locks and key, and a free ring on pins 4-5 to tap while the key is in the air.
StageData TwoLocksAndAFreeRing() {
    return Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0), Pin(-2, 2), Pin(1, 3), Pin(3, 3)},
                 {Cable({1, 2}, 0), Cable({0, 3}, 1), Cable({4, 5}, 2)});
}

TEST_F(Elements, ATapWhileTheKeyFliesDoesNothingAndTapsWorkAgainOnceItHasLanded) {
    Play(TwoLocksAndAFreeRing(), TwoLocksAndKey());
    std::vector<KeyScript*> keys = All<KeyScript>();
    ASSERT_EQ(keys.size(), 1u);
    Ref<KeyScript> key(*keys[0]);
    TapPin(0);
    for (int i = 0; i < 240 && key && !key->IsFlying(); ++i) Frames(1);
    ASSERT_TRUE(key && key->IsFlying()) << "the key never took off";
    ASSERT_EQ(collected, 1);

    TapPin(4);
    ASSERT_TRUE(key && key->IsFlying()) << "the tap landed after the flight, so it proves nothing";
    for (int i = 0; i < 240 && key; ++i) Frames(1);
    ASSERT_FALSE(key) << "the key never arrived";
    Settle();
    EXPECT_EQ(collected, 1) << "the tap in the flight pulled a ring";
    EXPECT_EQ(RingAt(2)->GetActiveDiscList().size(), 2u);
    EXPECT_FALSE(RingAt(2)->isMoveing);

    TapPin(4);
    Settle();
    EXPECT_EQ(collected, 2) << "taps did not come back after the flight";
}

// The level editor saves a board by asking every element for its record: loading a level and asking
// gives back the level's records. A key answers with the place it sits on its band, so a level saved
// that way loads to the same key at the same place, and asks back the same.
TEST_F(Elements, EveryElementGivesBackTheRecordItWasBuiltFrom) {
    std::ifstream in(std::string(KNOTWELL_SOURCE_ROOT) + "/tests/puzzle/rules/fixtures/level_lock_key_box.json");
    ASSERT_TRUE(in) << "no fixture";
    std::stringstream text;
    text << in.rdbuf();
    StageData level;
    std::string error;
    ASSERT_TRUE(StageDataFromText(text.str(), level, error)) << error;
    ASSERT_TRUE(level.mElements.has_value());
    const std::vector<std::shared_ptr<ElementData>> records = *level.mElements;
    ASSERT_EQ(records.size(), 4u);

    auto asked = [] {
        std::vector<ElementData> out;
        GameObject* root = GameObject::Find("/ElementRoot");
        for (int i = 0; root && i < root->transform().childCount(); ++i) {
            ElementScript* element = root->transform().GetChild(i)->gameObject().GetComponent<ElementScript>();
            out.push_back(element ? element->GetData() : ElementData{});
        }
        return out;
    };
    Play(level, records);
    const std::vector<ElementData> first = asked();
    ASSERT_EQ(first.size(), records.size());
    const KeyData* key = nullptr;
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        if (records[i]->mElementID != ElementId::Key) {
            EXPECT_EQ(first[i], *records[i]);
            continue;
        }
        EXPECT_EQ(first[i].mElementID, ElementId::Key);
        key = first[i].Key();
        ASSERT_NE(key, nullptr);
        // Beside the blue band's edge (pins 0 and 3, x = -2 on the level's grid), at the band's radius.
        EXPECT_NEAR(std::abs(key->mRotationEuler.mX - (-2.f + StageScript::PinOffsetX)), RingAt(1)->fRadius, 1e-3f);
        EXPECT_NEAR(key->mRotationEuler.mY, 1.5f, 1e-3f);
        EXPECT_NEAR(key->mRotationEuler.mZ, StageScript::PinZ, 1e-3f);
    }
    ASSERT_NE(key, nullptr);

    std::vector<std::shared_ptr<ElementData>> saved;
    for (const ElementData& e : first) saved.push_back(std::make_shared<ElementData>(e));
    engine.Clear();
    Play(level, saved);
    const std::vector<ElementData> second = asked();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second[i].mElementID, first[i].mElementID);
        if (const KeyData* again = second[i].Key()) {
            EXPECT_NEAR(again->mRotationEuler.mX, key->mRotationEuler.mX, 1e-4f);
            EXPECT_NEAR(again->mRotationEuler.mY, key->mRotationEuler.mY, 1e-4f);
            EXPECT_NEAR(again->mRotationEuler.mZ, key->mRotationEuler.mZ, 1e-4f);
        } else {
            EXPECT_EQ(second[i], first[i]);
        }
    }
}

TEST_F(Elements, AScissorsCutSendsTheKeyToo) {
    Play(TwoLocks(), TwoLocksAndKey());
    RingAt(1)->WipeOut();
    Frames(240);
    EXPECT_TRUE(All<KeyScript>().empty());
    EXPECT_EQ(All<LockScript>().size(), 1u);
    EXPECT_FALSE(CameraHandler::InputStop);
}

TEST_F(Elements, AKeyWithNoLockToChooseStaysLiftedAndLetsTapsThrough) {
    // One lock alone: its pin's rings leave through other pins, so no key is spent on it.
    Play(TwoLocks(), {OnPin(ElementId::Lock, 1), KeyAt(-2.3f, 1.f)});
    TapPin(0);
    Frames(60);
    std::vector<KeyScript*> keys = All<KeyScript>();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_NEAR(keys[0]->transform().localPosition().z, KeyScript::LiftedZ, 1e-3f);
    EXPECT_FALSE(CameraHandler::InputStop);
    EXPECT_NE(LockOn(1), nullptr);
}

TEST_F(Elements, EveryPullMayFlipEveryLidOnItsOwn) {
    Play(Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0), Pin(0, 2)}, {Cable({0, 1}, 0), Cable({2, 3}, 1)}),
         {OnPin(ElementId::Box, 1), OnPin(ElementId::Box, 3)});
    BoxScript* a = BoxOn(1);
    BoxScript* b = BoxOn(3);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->LidClosed() && b->LidClosed());
    EXPECT_FALSE(Tappable(1));
    EXPECT_FALSE(Tappable(3));

    // Each box draws once per pull, in the order they came; a draw above one half flips it (its
    // mIsOpening, which shows the lid closed while true).
    Random::InitState(99);
    RandomSource draws = Random::Source();
    bool isOpeningA = false, isOpeningB = false;
    std::vector<bool> openA, openB;
    for (int pull = 0; pull < 16; ++pull) {
        EventBus::ClickPin.Invoke();
        if (draws.Value() > 0.5f) isOpeningA = !isOpeningA;
        if (draws.Value() > 0.5f) isOpeningB = !isOpeningB;
        openA.push_back(!isOpeningA);
        openB.push_back(!isOpeningB);
        ASSERT_EQ(!a->LidClosed(), openA.back()) << "pull " << pull;
        ASSERT_EQ(!b->LidClosed(), openB.back()) << "pull " << pull;
        EXPECT_EQ(Tappable(1), openA.back()) << "pull " << pull;
        EXPECT_EQ(Tappable(3), openB.back()) << "pull " << pull;
    }
    EXPECT_NE(openA, openB) << "the seed shows the lids going their own ways";
    EXPECT_NE(std::count(openA.begin(), openA.end(), true), 0);
    EXPECT_NE(std::count(openA.begin(), openA.end(), false), 0);

    // The lid shows where it is: up and toward the viewer when open.
    Frames(20);
    Transform& lid = a->mLidObj.Get()->transform();
    EXPECT_NEAR(lid.localPosition().z, openA.back() ? BoxScript::LidOpenZ : BoxScript::LidClosedZ, 1e-3f);
    EXPECT_NEAR(lid.localPosition().y, openA.back() ? BoxScript::LidOpenLift : 0.f, 1e-3f);
}

TEST_F(Elements, AClosedLidKeepsTheTapOffItsPinAndAnOpenOneLetsItThrough) {
    Play(Row(), {OnPin(ElementId::Box, 0)});
    BoxScript* box = BoxOn(0);
    ASSERT_NE(box, nullptr);
    TapPin(0);
    Settle();
    EXPECT_EQ(collected, 0);
    box->OpenLid();
    TapPin(0);
    Settle();
    EXPECT_EQ(collected, 1);
}

TEST_F(Elements, ABoxGoesWithItsPinEvenWithTheLidClosed) {
    // The box sits on the middle pin; both rings leave through the end pins. The lids flip at random,
    // so play seeds until the lid is down when the middle pin empties.
    bool sawClosed = false;
    for (uint64_t seed = 1; seed <= 16 && !sawClosed; ++seed) {
        engine.Clear();
        Random::InitState(seed);
        Play(Row(), {OnPin(ElementId::Box, 1)});
        BoxScript* box = BoxOn(1);
        ASSERT_NE(box, nullptr);
        Ref<BoxScript> ref(*box);
        std::optional<bool> closedAtUnPin;
        const int listener = EventBus::UnPin.Add([&](Component* c) {
            if (ref && c == ref->Point()) closedAtUnPin = ref->LidClosed();
        });
        TapPin(0);
        Settle();
        TapPin(2);
        Settle();
        Frames(40);
        EventBus::UnPin.Remove(listener);
        ASSERT_TRUE(closedAtUnPin.has_value()) << "seed " << seed;
        EXPECT_FALSE(ref) << "seed " << seed << ", lid " << (*closedAtUnPin ? "closed" : "open");
        sawClosed = *closedAtUnPin;
    }
    EXPECT_TRUE(sawClosed);
}

class InertElements : public Elements, public ::testing::WithParamInterface<int32_t> {};

TEST_P(InertElements, APinIndexThatNamesNoPinLeavesTheElementInert) {
    Play(Row(), {OnPin(GetParam(), 9)});
    GameObject* root = GameObject::Find("/ElementRoot");
    ASSERT_EQ(root->transform().childCount(), 1);
    Transform* element = root->transform().GetChild(0);
    EXPECT_EQ(element->position(), Vector3(0.f)) << "not moved onto any pin";
    for (int pin = 0; pin < 3; ++pin) EXPECT_TRUE(Tappable(pin)) << pin;
    for (int pull = 0; pull < 4; ++pull) EventBus::ClickPin.Invoke();
    for (int pin = 0; pin < 3; ++pin) EXPECT_TRUE(Tappable(pin)) << pin;
    TapPin(0);
    Settle();
    TapPin(2);
    Settle();
    Frames(40);
    EXPECT_EQ(collected, 2);
    EXPECT_EQ(root->transform().childCount(), 1) << "no pin's UnPin is its own";
}

INSTANTIATE_TEST_SUITE_P(LockAndBox, InertElements, ::testing::Values(ElementId::Lock, ElementId::Box));

}  // namespace
}  // namespace boardtest
