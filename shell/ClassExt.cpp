/*
 * Shared helpers for reward text, weighted text length, clock and timestamp conversion, and a
 * scale animation. They keep no state between calls; the animation is the one that acts on a scene
 * object.
 */
#include "shell/ClassExt.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Utf8.h"

#include <cmath>
#include <cstdio>

namespace ClassExt {

std::vector<ItemCount> ToItemCount(std::string_view text) {
    return ItemCount::ParseList(text);
}

int CharCount(std::string_view utf8) {
    int count = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t codePoint = 0;
        const size_t length = engine::utf8::DecodeOne(utf8, i, codePoint);
        if (length == 0) {  // a byte that starts no whole character counts as one
            ++count;
            ++i;
            continue;
        }
        // The letter "a" followed by one ideograph in this range weighs 1 + 2 = 3.
        count += (codePoint >= 0x4E00 && codePoint <= 0x9FA5) ? 2 : 1;
        i += length;
    }
    return count;
}

std::string ToTimeClock(int64_t seconds, bool withHour) {
    if (seconds < 0) {
        seconds = 0;
    }
    char buffer[64];
    if (withHour) {
        // The hours aren't wrapped at 24: 3700 s gives "01:01:40" and 90000 s gives "25:00:00".
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return buffer;
}

int64_t ToUnixTimestamp(std::chrono::system_clock::time_point time) {
    // Floor rather than a plain cast, which would round toward zero: half a second before 1970
    // gives -1, not 0.
    return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
}

std::chrono::sys_seconds ToDateTime(int64_t unixSeconds) {
    return std::chrono::sys_seconds{std::chrono::seconds{unixSeconds}};
}

} // namespace ClassExt

namespace ClassExt {

engine::Sequence DoBeat(engine::Transform& transform, float force, float duration) {
    // A force of 0 or less would divide by zero or flip the object inside out: no squeeze then.
    const float f = force > 0.f ? force : 1.f;
    // Read once at the call and used as the end of the second leg, so start a beat when the object
    // has its normal scale.
    const engine::Vector3 rest = transform.localScale();
    engine::Sequence beat;
    // With force 2 and duration 0.3 the object shrinks to half its scale in 0.1 s and returns in
    // 0.2 s.
    beat.Append(transform.DOScale(rest / f, duration / 3.f))
        .Append(transform.DOScale(rest, duration * 2.f / 3.f).SetEase(engine::Ease::OutBack))
        .SetTarget(transform.gameObject());
    return beat;
}

}  // namespace ClassExt
