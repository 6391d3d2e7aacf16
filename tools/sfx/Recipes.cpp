/*
 * Synthesises sound effects and looping music from notes, with times in seconds. Tone, Sweep and
 * Noise each fill in one Note; the shape functions lay such notes on a Track of fixed length and
 * scale its peak. Build ties names to functions that make a track, with a flag that is true for
 * music. No sound is made while the table is built: a track is computed when its function is
 * called.
 */
#include "tools/sfx/Recipes.h"

#include <cmath>
#include <vector>

namespace sfx {

namespace {

// Equal temperament: note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 and 57
// gives 220.
double Midi(double n) { return 440.0 * std::pow(2.0, (n - 69.0) / 12.0); }

Note Tone(double start, double len, double midi, Wave w = Wave::Sine, double vol = 0.5) {
    Note n;
    n.start = start;
    n.length = len;
    n.freq = Midi(midi);
    n.wave = w;
    n.volume = vol;
    // Keeps the release shorter than the note: a length of 0.2 gets 0.08, but 0.05 gets 0.03.
    n.release = std::min(0.08, len * 0.6);
    return n;
}

Note Sweep(double start, double len, double f0, double f1, Wave w = Wave::Sine, double vol = 0.5) {
    Note n;
    n.start = start;
    n.length = len;
    n.freq = f0;
    n.freqEnd = f1;
    n.wave = w;
    n.volume = vol;
    n.release = len * 0.5;
    return n;
}

// A negative `release` stands for the default, 90% of the length, so 0 can still be passed as a
// real value.
Note Noise(double start, double len, double vol, double release = -1) {
    Note n;
    n.start = start;
    n.length = len;
    n.wave = Wave::Noise;
    n.volume = vol;
    n.attack = 0.002;
    n.release = release < 0 ? len * 0.9 : release;
    return n;
}

Track Done(Track t, float peak = 0.5f) {
    t.Normalize(peak);
    return t;
}

// A rising run of notes, the shape of most "good" sounds.
Track Arp(std::vector<double> notes, double step, Wave w = Wave::Triangle, double tail = 0.25) {
    // Each note rings on for `tail` past the next one's start, and the last ends with the track.
    // Four notes at step 0.05 and tail 0.3: the last starts at 0.15 and ends at 0.5, the track's
    // length.
    Track t(step * static_cast<double>(notes.size()) + tail);
    for (size_t i = 0; i < notes.size(); ++i) t.Add(Tone(step * static_cast<double>(i), step + tail, notes[i], w, 0.5));
    return Done(std::move(t));
}

Track Click(double freq, double len = 0.05) {
    Track t(len + 0.01);
    // The pitch drops to 60% over the click, for example from 1400 to 840 Hz; the 10 ms of noise
    // below sharpens its start.
    t.Add(Sweep(0, len, freq, freq * 0.6, Wave::Sine, 0.6));
    t.Add(Noise(0, 0.01, 0.2));
    return Done(std::move(t), 0.45f);
}

Track Coin(double base) {
    Track t(0.35);
    t.Add(Tone(0, 0.08, base, Wave::Square, 0.3));
    // Five semitones up, starting 0.01 before the first note ends so that no gap is heard, and
    // ending with the track at 0.35.
    t.Add(Tone(0.07, 0.28, base + 5, Wave::Square, 0.3));
    return Done(std::move(t), 0.4f);
}

Track Whoosh(double len, double f0, double f1) {
    Track t(len);
    Note n = Noise(0, len, 0.4, len * 0.6);
    // Replaces Noise's short attack with a slow swell: 30% of the length rising, 60% falling, and
    // 10% left between them.
    n.attack = len * 0.3;
    t.Add(n);
    t.Add(Sweep(0, len, f0, f1, Wave::Sine, 0.15));
    return Done(std::move(t), 0.4f);
}

Track Thud(double freq, double len) {
    Track t(len);
    t.Add(Sweep(0, len, freq, freq * 0.4, Wave::Sine, 0.8));
    // The noise is capped at the thud's own length, so a very short thud does not get noise
    // running past its end.
    t.Add(Noise(0, std::min(0.04, len), 0.3));
    return Done(std::move(t), 0.5f);
}

Track Explosion(double len) {
    Track t(len);
    t.Add(Noise(0, len, 0.8, len * 0.85));
    t.Add(Sweep(0, len, 120, 30, Wave::Sine, 0.7));
    return Done(std::move(t), 0.55f);
}

Track Bubbles(int count, double spacing) {
    Track t(spacing * count + 0.1);
    for (int i = 0; i < count; ++i) {
        // Scatters the pitches without a random source: i = 0 to 4 gives 500, 680, 860, 590 and
        // 770 Hz, then the pattern repeats.
        double f = 500 + 90 * ((i * 7) % 5);
        t.Add(Sweep(spacing * i, 0.07, f, f * 1.8, Wave::Sine, 0.4));
    }
    return Done(std::move(t), 0.4f);
}

Track Applause(double len, uint32_t variant) {
    Track t(len);
    for (int i = 0; i < static_cast<int>(len * 40); ++i) {
        // Places about 40 claps a second by unsigned arithmetic that wraps, so a variant gives the
        // same applause each time. For i = 0 and variant 1, 40503 % 1000 is 503, which puts the
        // clap at 0.503 * (len - 0.05). Taking 0.05 off leaves room for its 0.03 length.
        double s = (static_cast<double>((i * 2654435761u + variant * 40503u) % 1000) / 1000.0) * (len - 0.05);
        t.Add(Noise(s, 0.03, 0.25, 0.025));
    }
    return Done(std::move(t), 0.4f);
}

Track Sigh(double f0, double f1) {
    Track t(0.8);
    Note n = Sweep(0, 0.75, f0, f1, Wave::Triangle, 0.5);
    n.vibratoHz = 5;
    n.vibratoDepth = 0.02;
    n.attack = 0.08;
    t.Add(n);
    return Done(std::move(t), 0.4f);
}

// Music: a calm loop of chords, bass and a little melody; `key` shifts the whole piece.
Track Music(double bpm, int key, const std::vector<std::vector<int>>& chords, const std::vector<int>& melody) {
    double beat = 60.0 / bpm;
    double bar = beat * 4;
    double length = bar * static_cast<double>(chords.size());
    Track t(length);
    for (size_t c = 0; c < chords.size(); ++c) {
        double t0 = bar * static_cast<double>(c);
        const auto& ch = chords[c];
        // Bass on beats 1 and 3.
        for (int b : {0, 2}) {
            Note n = Tone(t0 + beat * b, beat * 1.6, key + ch[0] - 12, Wave::Triangle, 0.35);
            t.Add(n);
        }
        // Arpeggio in eighths.
        for (int e = 0; e < 8; ++e) {
            // Cycles through the chord and moves the second half of the bar up an octave: {0, 4,
            // 7} plays 0, 4, 7, 0, 16, 19, 12, 16.
            int note = ch[static_cast<size_t>(e) % ch.size()] + (e >= 4 ? 12 : 0);
            Note n = Tone(t0 + beat * 0.5 * e, beat * 0.45, key + note + 12, Wave::Sine, 0.12);
            t.Add(n);
        }
    }
    // Melody in quarters, 0 = rest.
    for (size_t i = 0; i < melody.size(); ++i) {
        // Since 0 means silence, the key note itself cannot be written as 0 in a melody; 12 gives
        // it an octave higher.
        if (melody[i] == 0) continue;
        Note n = Tone(beat * static_cast<double>(i), beat * 0.9, key + melody[i] + 24, Wave::Triangle, 0.18);
        n.vibratoHz = 5;
        n.vibratoDepth = 0.004;
        t.Add(n);
    }
    // A lower peak than Done's default of 0.5, which leaves the music quieter than most effects.
    t.Normalize(0.35f);
    return t;
}

std::map<std::string, Recipe> Build() {
    std::map<std::string, Recipe> r;
    // The two helpers differ only in the music flag. Using a name twice would replace the earlier
    // recipe, as both assign into the same map.
    auto fx = [&](const std::string& name, std::function<Track()> f) { r[name] = {std::move(f), false}; };
    auto music = [&](const std::string& name, std::function<Track()> f) { r[name] = {std::move(f), true}; };

    fx("ui_click", [] { return Click(1400); });
    fx("ui_dismiss", [] { return Whoosh(0.18, 900, 300); });
    fx("sparkle1", [] { return Arp({84, 88, 91, 96}, 0.05, Wave::Sine, 0.3); });
    fx("put", [] { return Thud(320, 0.12); });
    fx("put2", [] { return Thud(420, 0.1); });
    fx("put5", [] { return Thud(260, 0.14); });
    fx("okay", [] { return Arp({72, 79}, 0.08); });
    fx("wrong1", [] {
        Track t(0.35);
        t.Add(Tone(0, 0.15, 52, Wave::Square, 0.3));
        t.Add(Tone(0.16, 0.18, 48, Wave::Square, 0.3));
        return Done(std::move(t), 0.4f);
    });
    fx("bubbling", [] { return Bubbles(6, 0.06); });
    fx("gem", [] { return Arp({88, 95, 100}, 0.06, Wave::Sine, 0.35); });
    fx("ui_coin", [] { return Coin(83); });
    fx("ui_coin2", [] { return Coin(88); });
    fx("coin_aLot", [] {
        Track t(0.9);
        // Eight two-note coins, 0.09 apart, with pitches cycling through 83, 85 and 87 for the
        // first note. The last one ends at 0.63 + 0.05 + 0.2 = 0.88, inside the 0.9 track.
        for (int i = 0; i < 8; ++i) {
            t.Add(Tone(0.09 * i, 0.08, 83 + (i % 3) * 2, Wave::Square, 0.25));
            t.Add(Tone(0.09 * i + 0.05, 0.2, 88 + (i % 3) * 2, Wave::Square, 0.25));
        }
        return Done(std::move(t), 0.4f);
    });
    fx("ui_swoosh", [] { return Whoosh(0.3, 300, 1200); });
    fx("fei", [] { return Whoosh(0.35, 400, 1500); });
    fx("hit", [] { return Thud(180, 0.15); });
    fx("applaud1", [] { return Applause(1.2, 1); });
    fx("applaud2", [] { return Applause(1.4, 2); });
    fx("victory1", [] { return Arp({72, 76, 79, 84, 79, 84}, 0.11, Wave::Square, 0.4); });
    fx("victory2", [] { return Arp({67, 72, 76, 79, 84}, 0.12, Wave::Triangle, 0.5); });
    fx("gameWin", [] { return Arp({72, 76, 79, 84, 88}, 0.1, Wave::Triangle, 0.6); });
    fx("sigh1", [] { return Sigh(420, 260); });
    fx("sigh2", [] { return Sigh(380, 220); });
    fx("sigh3", [] { return Sigh(460, 280); });
    fx("gameLose3", [] { return Arp({67, 63, 60, 55}, 0.18, Wave::Triangle, 0.5); });
    fx("game_over", [] { return Arp({60, 56, 53, 48}, 0.2, Wave::Square, 0.6); });
    fx("click5", [] { return Click(1100); });
    fx("click6", [] { return Click(900); });
    fx("water_drop", [] {
        Track t(0.2);
        t.Add(Sweep(0, 0.15, 600, 1600, Wave::Sine, 0.6));
        return Done(std::move(t), 0.4f);
    });
    fx("explode", [] { return Explosion(0.7); });
    fx("Block_Smash", [] { return Explosion(0.4); });
    fx("block/item155", [] { return Thud(500, 0.12); });
    fx("playgo1", [] { return Arp({67, 74, 79}, 0.08); });
    fx("playgo2", [] { return Arp({69, 76, 81}, 0.08); });
    fx("show", [] { return Arp({76, 83}, 0.07, Wave::Sine, 0.3); });
    fx("ui_jump", [] {
        Track t(0.25);
        t.Add(Sweep(0, 0.22, 300, 900, Wave::Square, 0.3));
        return Done(std::move(t), 0.35f);
    });
    fx("ui_openChest2", [] {
        Track t(0.9);
        t.Add(Noise(0, 0.05, 0.3));
        t.Add(Sweep(0.05, 0.2, 150, 90, Wave::Sine, 0.6));
        // Five rising notes, 84 to 96 in steps of three, start after the low sweep has ended at
        // 0.25. The last ends at 0.87, so a longer run would need a longer track.
        for (int i = 0; i < 5; ++i) t.Add(Tone(0.25 + 0.08 * i, 0.3, 84 + i * 3, Wave::Sine, 0.3));
        return Done(std::move(t), 0.45f);
    });
    fx("pick", [] { return Click(1800, 0.04); });
    fx("cancel", [] { return Arp({74, 67}, 0.07); });
    fx("hammer3", [] { return Thud(140, 0.2); });
    fx("shoot1", [] { return Whoosh(0.4, 200, 2000); });
    fx("fireworks", [] {
        Track t(1.4);
        for (int i = 0; i < 4; ++i) {
            t.Add(Sweep(0.3 * i, 0.2, 400, 1400, Wave::Sine, 0.2));
            t.Add(Noise(0.3 * i + 0.2, 0.5, 0.5, 0.45));
        }
        return Done(std::move(t), 0.45f);
    });
    fx("heartbeat", [] {
        Track t(0.8);
        t.Add(Sweep(0, 0.12, 80, 40, Wave::Sine, 0.9));
        t.Add(Sweep(0.22, 0.12, 70, 35, Wave::Sine, 0.7));
        return Done(std::move(t), 0.5f);
    });
    for (int n = 1; n <= 10; ++n) {
        // `n` is captured by value because the function runs after the loop is over. Each combo is
        // a semitone higher than the one before: the first plays 73, 77, 80 and the tenth 82, 86,
        // 89.
        fx("fx_combo" + std::to_string(n), [n] { return Arp({72.0 + n, 76.0 + n, 79.0 + n}, 0.05, Wave::Sine, 0.3); });
    }
    fx("start1", [] { return Arp({60, 64, 67, 72, 76}, 0.07, Wave::Sine, 0.5); });
    fx("boss_tip", [] { return Arp({79, 79, 84}, 0.1, Wave::Square, 0.2); });
    fx("meiqiu_fenlie", [] { return Bubbles(4, 0.05); });
    fx("ba", [] { return Thud(600, 0.08); });
    fx("jiandao", [] {
        Track t(0.3);
        t.Add(Noise(0, 0.05, 0.5, 0.04));
        t.Add(Sweep(0, 0.06, 3000, 1500, Wave::Square, 0.2));
        t.Add(Noise(0.12, 0.06, 0.6, 0.05));
        t.Add(Sweep(0.12, 0.07, 3200, 1200, Wave::Square, 0.25));
        return Done(std::move(t), 0.45f);
    });
    fx("zengjia", [] { return Arp({72, 79, 84}, 0.06); });
    fx("zhaopian", [] { return Click(2200, 0.06); });
    fx("starHit", [] { return Arp({91, 98}, 0.05, Wave::Sine, 0.4); });
    fx("ui_starHit", [] { return Arp({93, 100}, 0.05, Wave::Sine, 0.4); });
    fx("cha", [] { return Whoosh(0.15, 1200, 500); });

    music("bgm_main01", [] {
        // Four chords with sixteen melody entries, one per beat. Negative offsets lie below the
        // key: {-3, 0, 4} on 60 is 57, 60, 64.
        return Music(96, 60, {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}},
                     {7, 0, 4, 5, 7, 0, 9, 7, 4, 0, 2, 4, 2, 0, 0, 0});
    });
    music("bgm_main03", [] {
        return Music(108, 62, {{0, 4, 7}, {5, 9, 12}, {-3, 0, 4}, {7, 11, 14}},
                     {4, 7, 9, 7, 5, 0, 9, 12, 11, 9, 7, 0, 7, 9, 11, 0});
    });
    music("merge/bgmmain", [] {
        return Music(90, 57, {{0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-2, 2, 5}},
                     {3, 5, 7, 0, 8, 7, 5, 0, 3, 2, 0, 0, 5, 3, 2, 0});
    });
    return r;
}

}  // namespace

const std::map<std::string, Recipe>& Recipes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::map<std::string, Recipe> recipes = Build();
    return recipes;
}

}  // namespace sfx
