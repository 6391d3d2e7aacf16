// The level records: one StageData per level file, stored in the binary object format under these
// class and member names, in this member order. Members() is the stored layout; change it only
// together with every level file.
#pragma once

#include "formats/nrbf/Record.h"
#include "shell/EnBottleType.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

struct CableData {
    std::vector<int32_t> mPins;  // pin indexes the ring wraps, in wrapping order
    int32_t mPinTorsionalLevel = 0;
    int32_t mPinPutLevel = 0;
    EnBottleType mColor = EnBottleType::red;

    static constexpr auto Members() {
        return nrbf::ClassLayout("CableData", nrbf::Field("mPins", &CableData::mPins),
                                 nrbf::Field("mPinTorsionalLevel", &CableData::mPinTorsionalLevel),
                                 nrbf::Field("mPinPutLevel", &CableData::mPinPutLevel),
                                 nrbf::Field("mColor", &CableData::mColor));
    }
    bool operator==(const CableData&) const = default;
};

struct PinData {
    float fX = 0.f;
    float fY = 0.f;
    float fZ = 0.f;  // written by the level tools; the build ignores it
    int32_t iType = 0;

    static constexpr auto Members() {
        return nrbf::ClassLayout("PinData", nrbf::Field("fX", &PinData::fX), nrbf::Field("fY", &PinData::fY),
                                 nrbf::Field("fZ", &PinData::fZ), nrbf::Field("iType", &PinData::iType));
    }
    bool operator==(const PinData&) const = default;
};

struct VectorData {
    float mX = 0.f;
    float mY = 0.f;
    float mZ = 0.f;

    static constexpr auto Members() {
        return nrbf::ClassLayout("VectorData", nrbf::Field("mX", &VectorData::mX), nrbf::Field("mY", &VectorData::mY),
                                 nrbf::Field("mZ", &VectorData::mZ));
    }
    bool operator==(const VectorData&) const = default;
};

struct KeyData {
    int32_t mPinIndex = 0;        // written as 0, never read
    VectorData mRotationEuler;    // despite the name: the key's world position

    static constexpr auto Members() {
        return nrbf::ClassLayout("KeyData", nrbf::Field("mPinIndex", &KeyData::mPinIndex),
                                 nrbf::Field("mRotationEuler", &KeyData::mRotationEuler));
    }
    bool operator==(const KeyData&) const = default;
};

// Element kinds as the element table numbers them.
namespace ElementId {
inline constexpr int32_t Box = 0;
inline constexpr int32_t Lock = 2;
inline constexpr int32_t Key = 3;
}  // namespace ElementId

struct ElementData {
    int32_t mElementID = 0;
    // A lock or a box: the boxed index of the pin it sits on. A key: its KeyData.
    std::variant<std::monostate, int32_t, KeyData> mElementData;

    static constexpr auto Members() {
        return nrbf::ClassLayout("ElementData", nrbf::Field("mElementID", &ElementData::mElementID),
                                 nrbf::Field("mElementData", &ElementData::mElementData));
    }
    bool operator==(const ElementData&) const = default;

    const int32_t* PinIndex() const { return std::get_if<int32_t>(&mElementData); }
    const KeyData* Key() const { return std::get_if<KeyData>(&mElementData); }
};

using TargetList = nrbf::List<nrbf::List<int32_t>>;

// The values a level may hold. Far beyond every level we ship (pins within 6 units of the centre,
// camera sizes 7 to 10, layers up to 6, twists up to 2, a few dozen pins), yet small enough that what
// the board derives from them stays finite and small: band lengths, mark counts, sorting orders
// (layer times CableRenderer::OrdersPerRing), disc sizes. LevelFile::CheckLimits holds a level to them.
namespace LevelLimits {
inline constexpr float MaxCoordinate = 100.f;   // |fX|, |fY|, |fZ| of a pin and of a key's position
inline constexpr float MinCameraSize = 3.f;     // a set fCameraSize; the zoom reaches 2 below it
inline constexpr float MaxCameraSize = 100.f;
inline constexpr int32_t MaxPutLevel = 100;     // mPinPutLevel: 0 to this
inline constexpr int32_t MaxTwist = 10;         // mPinTorsionalLevel: 0 to this
inline constexpr int32_t MaxPins = 1000;        // pins in a level; element pin indexes stay below it
inline constexpr int32_t MaxCables = 1000;
inline constexpr int32_t MaxElements = 1000;
inline constexpr int32_t MaxElementId = 999;    // ids of the element table: 0 to this
}  // namespace LevelLimits

// The root of a level file. Entries of `cables`, `pins` and `mElements` may be null in a file; null
// `mElements` and `targetList` are kept apart from empty ones so a file reads back as it was written.
struct StageData {
    std::vector<std::shared_ptr<CableData>> cables;
    std::vector<std::shared_ptr<PinData>> pins;
    std::optional<std::vector<std::shared_ptr<ElementData>>> mElements;
    std::optional<TargetList> targetList;
    float fCameraSize = 0.f;  // 0: unset (CameraSize() reads anything up to 0 as unset; the check refuses below 0)

    static constexpr auto Members() {
        return nrbf::ClassLayout("StageData", nrbf::Field("cables", &StageData::cables),
                                 nrbf::Field("pins", &StageData::pins), nrbf::Field("mElements", &StageData::mElements),
                                 nrbf::Field("targetList", &StageData::targetList),
                                 nrbf::Field("fCameraSize", &StageData::fCameraSize));
    }

    static constexpr float DefaultCameraSize = 10.f;
    // The camera size the board uses: fCameraSize, or 10 when it is unset.
    float CameraSize() const { return fCameraSize > 0.f ? fCameraSize : DefaultCameraSize; }
};

// Compares what the records hold, not which objects hold it (a file may share one pin object twice).
bool SameLevel(const StageData& a, const StageData& b);
