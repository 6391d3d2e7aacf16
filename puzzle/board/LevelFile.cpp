/*
 * Maps level numbers to file names, turns file bytes into StageData and back, and lists what is
 * wrong with a level as text. Decode reads the record and then refuses it if CheckLimits finds a
 * problem, with Summary making the one-line error. Check starts from the CheckLimits list and adds
 * faults of structure, such as missing pins or unmatched colours, which Decode does not look for.
 * Problems are gathered rather than stopping at the first, so one call reports them together.
 */
#include "puzzle/board/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace {

// Compares what the pointers refer to, not the pointers, so two separately decoded levels can be
// equal. Two nulls at the same index match, a null and a record do not, and order counts.
template <class T>
bool SameEntries(const std::vector<std::shared_ptr<T>>& a, const std::vector<std::shared_ptr<T>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i] != !b[i]) return false;
        if (a[i] && !(*a[i] == *b[i])) return false;
    }
    return true;
}

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The shortest text that reads back as the same float: "10000", "3e+38", "nan", "-inf".
std::string FloatText(float v) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Collects "PATH: VALUE is outside LOW to HIGH" for values out of their bounds.
struct Limits {
    // A reference to the caller's list, which must outlive this object; the checks append to it
    // and return nothing.
    std::vector<std::string>& problems;

    void Float(const std::string& path, float v, float low, float high) {
        // Must be tested before the range: NaN compares false with both bounds and would pass as
        // inside them. The bounds themselves are allowed.
        if (!std::isfinite(v)) {
            problems.push_back(path + ": " + FloatText(v) + " is not a finite number");
        } else if (v < low || v > high) {
            problems.push_back(path + ": " + FloatText(v) + " is outside " + FloatText(low) + " to " + FloatText(high));
        }
    }
    void Coordinate(const std::string& path, float v) {
        Float(path, v, -LevelLimits::MaxCoordinate, LevelLimits::MaxCoordinate);
    }
    void Int(const std::string& path, int32_t v, int32_t low, int32_t high) {
        if (v < low || v > high) {
            problems.push_back(path + ": " + std::to_string(v) + " is outside " + std::to_string(low) + " to " +
                               std::to_string(high));
        }
    }
    void Count(const std::string& path, size_t count, int32_t max) {
        if (count > static_cast<size_t>(max)) {
            problems.push_back(path + ": " + std::to_string(count) + " entries, more than " + std::to_string(max));
        }
    }
};

}  // namespace

bool SameLevel(const StageData& a, const StageData& b) {
    if (!SameEntries(a.cables, b.cables) || !SameEntries(a.pins, b.pins)) return false;
    // An absent element list and an empty one count as different levels. Testing this first also
    // means the dereference below finds both lists present.
    if (a.mElements.has_value() != b.mElements.has_value()) return false;
    if (a.mElements && !SameEntries(*a.mElements, *b.mElements)) return false;
    // The camera size is compared exactly, without tolerance; a level whose size is NaN is not
    // even the same as itself.
    return a.targetList == b.targetList && a.fCameraSize == b.fCameraSize;
}

namespace LevelFile {

int FileNumber(int level) {
    // The remainder takes the sign of its left side, hence the correction below. Level 64 gives 63
    // and file 64, level 65 gives 0 and file 1, level 0 gives -1, raised to 63, and file 64.
    int n = (level - 1) % FileCount;
    if (n < 0) n += FileCount;
    return n + 1;
}

std::string FileName(int level) { return FileNameForNumber(FileNumber(level)); }

std::string FileNameForNumber(int fileNumber) { return FilePrefix + std::to_string(fileNumber); }

nrbf::Result<StageData> Decode(std::span<const uint8_t> bytes) {
    nrbf::Result<StageData> level = nrbf::ReadRecord<StageData>(bytes);
    // A failure to read the record is passed on with its own error; the limits are checked on a
    // level that was read.
    if (!level) return level;
    const std::vector<std::string> problems = CheckLimits(level.Value());
    if (!problems.empty()) return nrbf::MakeError(Summary(problems));
    return level;
}

// Writes the level as given, without a limit check; a caller that wants one runs CheckLimits or
// Check first.
nrbf::Result<std::vector<uint8_t>> Encode(const StageData& level) { return nrbf::WriteRecord(level); }

std::vector<std::string> CheckLimits(const StageData& level) {
    std::vector<std::string> problems;
    Limits check{problems};
    check.Count("$.pins", level.pins.size(), LevelLimits::MaxPins);
    for (size_t i = 0; i < level.pins.size(); ++i) {
        const auto& pin = level.pins[i];
        // Nulls are skipped without a word here, so Decode lets them through; Check is the one
        // that reports them.
        if (!pin) continue;
        const std::string path = Index("$.pins", i);
        check.Coordinate(path + ".fX", pin->fX);
        check.Coordinate(path + ".fY", pin->fY);
        check.Coordinate(path + ".fZ", pin->fZ);
    }
    check.Count("$.cables", level.cables.size(), LevelLimits::MaxCables);
    for (size_t c = 0; c < level.cables.size(); ++c) {
        const auto& cable = level.cables[c];
        if (!cable) continue;
        const std::string path = Index("$.cables", c);
        check.Int(path + ".mPinPutLevel", cable->mPinPutLevel, 0, LevelLimits::MaxPutLevel);
        check.Int(path + ".mPinTorsionalLevel", cable->mPinTorsionalLevel, 0, LevelLimits::MaxTwist);
    }
    if (level.mElements) {
        check.Count("$.mElements", level.mElements->size(), LevelLimits::MaxElements);
        for (size_t e = 0; e < level.mElements->size(); ++e) {
            const auto& element = (*level.mElements)[e];
            if (!element) continue;
            const std::string path = Index("$.mElements", e);
            check.Int(path + ".mElementID", element->mElementID, 0, LevelLimits::MaxElementId);
            // An element's data is either a pin index or a key. One that is neither has just its
            // id checked.
            if (const int32_t* pin = element->PinIndex()) {
                // Measured against the largest index any level may use, not against this level's
                // own pin count.
                check.Int(path + ".mElementData", *pin, 0, LevelLimits::MaxPins - 1);
            } else if (const KeyData* key = element->Key()) {
                check.Int(path + ".mElementData.mPinIndex", key->mPinIndex, 0, LevelLimits::MaxPins - 1);
                // Held to coordinate limits, not to angles, because KeyScript::SetDisplay uses
                // these three numbers as the key's position.
                check.Coordinate(path + ".mElementData.mRotationEuler.mX", key->mRotationEuler.mX);
                check.Coordinate(path + ".mElementData.mRotationEuler.mY", key->mRotationEuler.mY);
                check.Coordinate(path + ".mElementData.mRotationEuler.mZ", key->mRotationEuler.mZ);
            }
        }
    }
    // 0 is the documented "unset"; anything else is a size the camera and its zoom limits take as is.
    if (level.fCameraSize != 0.f) {
        // NaN is not below zero, so it goes on to check.Float and is reported as not finite; minus
        // infinity is caught here as negative.
        if (level.fCameraSize < 0.f) {
            problems.push_back("$.fCameraSize: " + FloatText(level.fCameraSize) + " is negative (0 means unset)");
        } else {
            check.Float("$.fCameraSize", level.fCameraSize, LevelLimits::MinCameraSize, LevelLimits::MaxCameraSize);
        }
    }
    return problems;
}

std::vector<std::string> Check(const StageData& level) {
    std::vector<std::string> problems = CheckLimits(level);
    const int pinCount = static_cast<int>(level.pins.size());
    for (size_t i = 0; i < level.pins.size(); ++i) {
        if (!level.pins[i]) problems.push_back(Index("$.pins", i) + " is null");
    }
    std::map<int, int> ringColours;
    for (size_t c = 0; c < level.cables.size(); ++c) {
        const std::string path = Index("$.cables", c);
        const auto& cable = level.cables[c];
        if (!cable) {
            problems.push_back(path + " is null");
            // A null cable adds no colour to ringColours, so it can also cause the target mismatch
            // at the end.
            continue;
        }
        if (cable->mPins.size() < 2) problems.push_back(path + ".mPins: fewer than two pins");
        for (size_t k = 0; k < cable->mPins.size(); ++k) {
            const int32_t pin = cable->mPins[k];
            // The range tests come first and guard the lookup: a negative or too large number must
            // not reach the pins vector.
            if (pin < 0 || pin >= pinCount || !level.pins[static_cast<size_t>(pin)]) {
                problems.push_back(Index(path + ".mPins", k) + ": names pin " + std::to_string(pin) +
                                   ", which is not on the board");
            }
        }
        // Sorting a copy brings repeats side by side and leaves the cable's own pin order alone:
        // 4, 7, 4 becomes 4, 4, 7. One problem is reported per cable, however many pins repeat.
        std::vector<int32_t> sorted = cable->mPins;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            problems.push_back(path + ".mPins: wraps one pin twice");
        }
        const int colour = BottleType::ToInt(cable->mColor);
        if (!BottleType::IsValid(colour)) problems.push_back(path + ".mColor: " + std::to_string(colour) + " is no ring colour");
        // Invalid colours are counted too, so a single bad ring colour may be reported twice, here
        // and as a target mismatch.
        ++ringColours[colour];
    }
    // A level without targets, or with an empty list, is not held to its ring colours.
    if (level.targetList && !level.targetList->empty()) {
        std::map<int, int> wanted;
        for (const auto& entry : *level.targetList) {
            // Colours are pooled over the whole list, so neither grouping nor order matters.
            // Entries (0, 0) and (1) want two of colour 0 and one of colour 1: rings coloured 0,
            // 1, 0 match, rings 0, 1, 1 do not.
            for (int32_t colour : entry) ++wanted[colour];
        }
        if (wanted != ringColours) {
            problems.push_back("$.targetList: the targets ask for other colours than the rings have");
        }
    }
    return problems;
}

std::string Summary(const std::vector<std::string>& problems) {
    if (problems.empty()) return {};
    if (problems.size() == 1) return problems[0];
    // Three problems give the text of the first followed by "(and 2 more)".
    return problems[0] + " (and " + std::to_string(problems.size() - 1) + " more)";
}

}  // namespace LevelFile
