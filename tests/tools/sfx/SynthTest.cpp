/*
 * Builds the game's sounds from their recipes and checks the samples themselves, with no audio
 * device. A sound is looked up by name in the recipe table, built, and turned into 16-bit PCM,
 * which is then measured for loudness, for length if it is music, and for repeatability. A last
 * test writes a few known samples as a WAV file and reads the header back byte by byte.
 */
#include "tools/sfx/Recipes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Every sound the game names must exist, stay under full scale (several overlap over the music) and
// not be silent.
TEST(SynthTest, EveryRecipeIsAudibleAndHeadroomIsKept) {
    // These are the exact keys of the recipe table, folder part included, as in block/item155. A
    // new sound is covered only once its name is added here.
    const char* named[] = {"ui_click", "ui_dismiss", "sparkle1", "put", "okay", "wrong1", "bubbling", "gem",
                           "ui_coin", "ui_coin2", "ui_swoosh", "hit", "applaud1", "applaud2", "victory1",
                           "victory2", "sigh1", "sigh2", "sigh3", "click6", "click5", "water_drop", "explode",
                           "playgo1", "playgo2", "show", "coin_aLot", "ui_jump", "ui_openChest2", "pick", "put5",
                           "put2", "cancel", "hammer3", "shoot1", "fireworks", "game_over", "heartbeat",
                           "fx_combo1", "start1", "gameWin", "gameLose3", "boss_tip", "meiqiu_fenlie", "ba",
                           "jiandao", "zengjia", "zhaopian", "starHit", "ui_starHit", "fei", "cha", "Block_Smash",
                           "block/item155", "bgm_main01", "bgm_main03", "merge/bgmmain"};
    for (const char* name : named) {
        auto it = sfx::Recipes().find(name);
        // Has to stop the test, since the iterator is dereferenced next; names after a missing one
        // are then not checked.
        ASSERT_NE(it, sfx::Recipes().end()) << name;
        auto pcm = it->second.build().Pcm();
        int peak = 0;
        // Widened to int first, so that a sample of -32768 gives 32768, which 16 bits cannot hold.
        for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << name;
        // In whole numbers the limit is 19660, about 60% of full scale.
        EXPECT_LT(peak, 32767 * 6 / 10) << name;
        if (it->second.music) {
            // Music must hold more samples than eight times the sample rate.
            EXPECT_GT(pcm.size(), static_cast<size_t>(sfx::kSampleRate * 8)) << name;
        }
    }
}

// Two separate builds must agree in every sample, so noise in a recipe has to come from a fixed
// seed.
TEST(SynthTest, SameRecipeSameSamples) {
    auto& r = sfx::Recipes().at("bubbling");
    EXPECT_EQ(r.build().Pcm(), r.build().Pcm());
}

TEST(SynthTest, WavHeaderDescribesTheData) {
    auto path = std::filesystem::temp_directory_path() / "knotwell_sfx_test.wav";
    std::vector<int16_t> pcm = {0, 1000, -1000, 32767};
    ASSERT_TRUE(sfx::WriteWav(path.string(), pcm));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Removed before the first check, so a failing one leaves no file behind.
    std::filesystem::remove(path);
    // A header of 44 bytes, then four samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    // WAV numbers are little-endian, so the lowest byte comes first.
    auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    // In this 44-byte layout the sample rate stands at offset 24 and the size of the data at 40.
    EXPECT_EQ(u32(24), static_cast<unsigned>(sfx::kSampleRate));
    EXPECT_EQ(u32(40), 8u);
    // The second sample starts at 44 + 2 = 46; 1000 is stored as E8 03.
    EXPECT_EQ(static_cast<int16_t>(bytes[46] | bytes[47] << 8), 1000);
}

}  // namespace
