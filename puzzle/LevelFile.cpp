/*
 * Maps level numbers to file names, converts level records to and from bytes, compares them and
 * checks them. Decoding hands the bytes straight to the nrbf reader and applies none of the board
 * rules, so a caller that relies on those runs Check on the result. Comparison goes by content,
 * not by pointer.
 */
#include "puzzle/LevelFile.h"

#include <algorithm>
#include <map>

namespace {

template <class T>
bool SameEntries(const std::vector<std::shared_ptr<T>>& a, const std::vector<std::shared_ptr<T>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Negating turns both pointers into null flags. Past this line the two are both null or
        // both set, so testing a[i] alone is enough before both are dereferenced.
        if (!a[i] != !b[i]) return false;
        if (a[i] && !(*a[i] == *b[i])) return false;
    }
    return true;
}

}  // namespace

bool SameLevel(const StageData& a, const StageData& b) {
    if (!SameEntries(a.cables, b.cables) || !SameEntries(a.pins, b.pins)) return false;
    // An absent element list differs from an empty one.
    if (a.mElements.has_value() != b.mElements.has_value()) return false;
    if (a.mElements && !SameEntries(*a.mElements, *b.mElements)) return false;
    return a.targetList == b.targetList && a.fCameraSize == b.fCameraSize;
}

namespace LevelFile {

int FileNumber(int level) {
    // Levels past the last file start over: FileCount + 1 gives remainder 0 and so file 1. The
    // remainder takes the sign of level - 1, so level 0 gives a negative one, which the next line
    // lifts to the last file.
    int n = (level - 1) % FileCount;
    if (n < 0) n += FileCount;
    return n + 1;
}

std::string FileName(int level) { return FileNameForNumber(FileNumber(level)); }

std::string FileNameForNumber(int fileNumber) { return FilePrefix + std::to_string(fileNumber); }

nrbf::Result<StageData> Decode(std::span<const uint8_t> bytes) { return nrbf::ReadRecord<StageData>(bytes); }

nrbf::Result<std::vector<uint8_t>> Encode(const StageData& level) { return nrbf::WriteRecord(level); }

std::vector<std::string> Check(const StageData& level) {
    std::vector<std::string> problems;
    const int pinCount = static_cast<int>(level.pins.size());
    for (int i = 0; i < pinCount; ++i) {
        if (!level.pins[static_cast<size_t>(i)]) problems.push_back("pin " + std::to_string(i) + " is null");
    }
    std::map<int, int> ringColours;
    for (size_t c = 0; c < level.cables.size(); ++c) {
        const std::string name = "cable " + std::to_string(c);
        const auto& cable = level.cables[c];
        if (!cable) {
            problems.push_back(name + " is null");
            continue;
        }
        if (cable->mPins.size() < 2) problems.push_back(name + " wraps fewer than two pins");
        for (int32_t pin : cable->mPins) {
            // The range tests must come before the lookup; a null pin counts as missing too.
            if (pin < 0 || pin >= pinCount || !level.pins[static_cast<size_t>(pin)]) {
                problems.push_back(name + " names pin " + std::to_string(pin) + ", which is not on the board");
            }
        }
        // A copy is sorted so that equal pins become neighbours while the cable keeps its wrapping
        // order.
        std::vector<int32_t> sorted = cable->mPins;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            problems.push_back(name + " wraps one pin twice");
        }
        if (cable->mPinPutLevel < 0) problems.push_back(name + " has a negative layer");
        if (cable->mPinTorsionalLevel < 0) problems.push_back(name + " has a negative twist");
        const int colour = BottleType::ToInt(cable->mColor);
        if (!BottleType::IsValid(colour)) problems.push_back(name + " has colour " + std::to_string(colour));
        ++ringColours[colour];
    }
    if (level.targetList && !level.targetList->empty()) {
        std::map<int, int> wanted;
        for (const auto& entry : *level.targetList) {
            for (int32_t colour : entry) ++wanted[colour];
        }
        // Both maps hold a count per colour, so the totals must match exactly, however the targets
        // group them: rings 2, 2, 5 satisfy [[2, 5], [2]] but not [[2, 5]].
        if (wanted != ringColours) {
            problems.push_back("the targets ask for other colours than the rings have");
        }
    }
    return problems;
}

}  // namespace LevelFile
