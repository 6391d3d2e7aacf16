// Level records as JSON, for writing levels by hand and for reviewing and diffing level files:
//
//   {
//     "_comment": "keys starting with _ are notes and are ignored",
//     "cables": [{"mPins": [0, 1], "mPinTorsionalLevel": 0, "mPinPutLevel": 0, "mColor": 2}, null],
//     "pins": [{"fX": -1.5, "fY": 2, "fZ": 0, "iType": 0}],
//     "mElements": [{"mElementID": 2, "mElementData": 1},
//                   {"mElementID": 3, "mElementData": {"mPinIndex": 0, "mRotationEuler": {"mX": 0.5, "mY": -1.25, "mZ": 0}}}],
//     "targetList": [[2, 2, 5], [0, 1, 102]],
//     "fCameraSize": 9.5
//   }
//
// Members keep their stored names and order. Every member must be there, as in a level file (a
// member left out is as likely a typo as a default), null keeps a null, and an unknown member name is
// an error (a typo must not silently drop a value). Keys starting with _ or $ are notes and dump markers.
// Whole-number members take exact integers of 32 bits only (2 and 2.0, not 2.5 or 1e20); float members
// numbers a float holds. What reads is then held to LevelFile::CheckLimits, as a level file is.
//
// The knotwell-nrbf dump of a level file, {"root": {...}}, reads as well; its {"$ref": "$.pins[0]"}
// entries are replaced by copies of what they name.
#pragma once

#include "puzzle/board/StageData.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace StageDataJson {
// A level nests six deep at most (a key's position inside an element, in a dump); anything far deeper
// is no level and would only cost stack in the recursive parts of the JSON library.
inline constexpr int MaxDepth = 64;
// Values a dump's references may copy in all: a chain of references that each name a list of the
// previous one doubles at every step, and a 2 KB file would expand to gigabytes.
inline constexpr size_t MaxReferenceCopies = 100'000;
}  // namespace StageDataJson

nlohmann::ordered_json StageDataToJson(const StageData& level);
// The text the level sources are written in: one line per cable, pin and element, so a diff shows
// exactly which record changed.
std::string StageDataToText(const StageData& level);
// False with `error` naming the member ("$.pins[3].fX: expected a number, got \"left\"") when the JSON
// is no level.
bool StageDataFromJson(const nlohmann::ordered_json& json, StageData& out, std::string& error);
// The same from the text of a file: the nesting is measured before parsing, and a syntax error says
// its line and column.
bool StageDataFromText(std::string_view text, StageData& out, std::string& error);
