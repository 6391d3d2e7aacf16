// Level files: which file a level plays, and the file's bytes to and from the records. Pure: no engine,
// so the level tool and the tests use it as the game does.
#pragma once

#include "formats/nrbf/Result.h"
#include "puzzle/board/StageData.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace LevelFile {

inline constexpr int FileCount = 64;
inline constexpr const char* FilePrefix = "KnotwellMapData";
inline constexpr const char* ResourceFolder = "TextFile/";

// Levels repeat after 64: level L plays file ((L - 1) mod 64) + 1. Taken modulo for every integer, so
// level 0 plays file 64 rather than a file that does not exist.
int FileNumber(int level);
// "KnotwellMapData" + the file number of `level`.
std::string FileName(int level);
// "KnotwellMapData" + n, for a file number as the level tools name it.
std::string FileNameForNumber(int fileNumber);

// The level of a file. A file that decodes but holds values the board cannot be built from (what
// CheckLimits finds) is an error as well, so the game refuses such a level as it refuses a missing file.
nrbf::Result<StageData> Decode(std::span<const uint8_t> bytes);
nrbf::Result<std::vector<uint8_t>> Encode(const StageData& level);

// Values the board cannot be built from at all: NaN or infinite numbers, and numbers outside
// LevelLimits (coordinates, camera size, layers, twists, counts, element ids and pin indexes). Each
// problem starts with the member's path, "$.pins[3].fX: ...". Empty for a level within the limits.
std::vector<std::string> CheckLimits(const StageData& level);

// What CheckLimits finds, then the problems that would make the board build skip something: a cable
// with fewer than two pins or naming a pin that is not there, a null pin or cable, a colour that is
// no ring colour, a target list whose colours are not the rings' colours. Empty for a sound level. The
// game builds around the second kind and logs it; the level tool refuses to compile a level with any.
std::vector<std::string> Check(const StageData& level);

// One line for a list of problems: the first, and how many more there are.
std::string Summary(const std::vector<std::string>& problems);

}  // namespace LevelFile
