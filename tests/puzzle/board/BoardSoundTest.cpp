// The board's sounds go through the player's sound-effects switch like every other effect.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "engine/audio/Audio.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "tests/shell/boot/ShellTestSupport.h"

#include <algorithm>

namespace boardtest {
namespace {

class BoardSoundSwitch : public BoardTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(PrefStore::Instance().Open(m_settings.Path()));
        engine::Audio::SetDevice(&m_device);
    }
    void TearDown() override {
        BoardTest::TearDown();
        engine::Audio::SetDevice(nullptr);
        PrefStore::Instance().Close();
    }
    int Heard(const std::string& path) const {
        return static_cast<int>(std::count_if(m_device.effects.begin(), m_device.effects.end(),
                                              [&](const auto& e) { return e.path == path; }));
    }

    shelltest::TempFolder m_settings;
    shelltest::RecordingAudioDevice m_device;
};

TEST_P(BoardSoundSwitch, APullIsHeardOnlyWithEffectsOn) {
    const bool effectsOn = GetParam();
    LocalSettings::SetSoundFx(effectsOn);
    WriteLevel(1, Level({Pin(-2, 0), Pin(2, 0)}, {Cable({0, 1}, 0)}));
    Build(1);
    TapPin(0);
    Settle();
    // The ring came off its pin either way; only the sound depends on the switch.
    EXPECT_EQ(OnBoard(), 0);
    // One "ba" for each pin the ring leaves.
    EXPECT_EQ(Heard("Audio/ba"), effectsOn ? 2 : 0);
    if (!effectsOn) { EXPECT_TRUE(m_device.effects.empty()) << "nothing of the board plays with effects off"; }
}

INSTANTIATE_TEST_SUITE_P(Switch, BoardSoundSwitch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "EffectsOn" : "EffectsOff"; });

}  // namespace
}  // namespace boardtest
