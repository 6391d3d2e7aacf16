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
// Members keep their stored names and order. Missing members take the record defaults, null keeps a
// null, and an unknown member name is an error (a typo must not silently drop a value).
#pragma once

#include "puzzle/StageData.h"

#include <nlohmann/json.hpp>

#include <string>

nlohmann::ordered_json StageDataToJson(const StageData& level);
// The text the level sources are written in: one line per cable, pin and element, so a diff shows
// exactly which record changed.
std::string StageDataToText(const StageData& level);
// False with `error` naming the member ("pins[3].fX: expected a number") when the JSON is no level.
bool StageDataFromJson(const nlohmann::ordered_json& json, StageData& out, std::string& error);
