// libFuzzer target: any input decodes or gives an error, never a crash, a leak or undefined behaviour.
// A decoded graph goes through everything that takes decoded graphs: the JSON dump, the writer (whose
// output must decode again), and the mapping into the game's own level and save records. What maps is
// then used the way the game and the tools use it: a level is checked, loaded as the game loads it and
// taken through its JSON form; a save record is written back and must read back the same.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Record.h"
#include "formats/nrbf/Writer.h"
#include "persistence/AccountInfoList.h"
#include "persistence/CalendarData.h"
#include "persistence/ChatRecordList.h"
#include "persistence/GameProgress.h"
#include "persistence/GroupInfoList.h"
#include "persistence/LeaderboardCache.h"
#include "persistence/PlayerProfile.h"
#include "persistence/SaveCollections.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/StageData.h"
#include "puzzle/board/StageDataJson.h"
#include "tools/nrbf/JsonDump.h"

// The profile's constructor lives with the shell's clock helpers, which pull in the engine. This one
// differs only in the default timestamp, and every read overwrites that.
PlayerProfile::PlayerProfile() : updateTimestamp(0) {}

namespace {

// A finding: libFuzzer keeps the input that led here.
[[noreturn]] void Fault() { __builtin_trap(); }

template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}

// The chat list holds its records behind pointers: compare what they point at.
bool Same(const ChatRecordList& a, const ChatRecordList& b) {
    if (a.cursor != b.cursor || a.list.has_value() != b.list.has_value()) return false;
    if (!a.list) return true;
    if (a.list->size() != b.list->size()) return false;
    for (size_t i = 0; i < a.list->size(); ++i) {
        const auto& x = (*a.list)[i];
        const auto& y = (*b.list)[i];
        if (!x != !y || (x && !(*x == *y))) return false;
    }
    return true;
}

// A save record that maps is written as the save store writes it and must read back the same.
template <class T>
void SaveRecord(const nrbf::Value& root) {
    const nrbf::Result<T> record = nrbf::FromValue<T>(root);
    if (!record) return;
    const nrbf::WriteResult written = nrbf::WriteRecord(record.Value());
    if (!written) Fault();  // a record we read, we cannot write
    const nrbf::Result<T> back = nrbf::ReadRecord<T>(written.Value());
    if (!back || !Same(back.Value(), record.Value())) Fault();
}

// A level that maps goes through the check, the game's load and the JSON form. The limits decide: a
// level within them loads and comes back from JSON the same; any other is refused by both ways in.
void Level(const nrbf::Value& root) {
    const nrbf::Result<StageData> mapped = nrbf::FromValue<StageData>(root);
    if (!mapped) return;
    const StageData& level = mapped.Value();
    const bool withinLimits = LevelFile::CheckLimits(level).empty();
    (void)LevelFile::Check(level);

    const nrbf::Result<std::vector<uint8_t>> bytes = LevelFile::Encode(level);
    if (!bytes) Fault();
    const nrbf::Result<StageData> loaded = LevelFile::Decode(bytes.Value());
    if (loaded.Ok() != withinLimits) Fault();
    if (loaded && !SameLevel(loaded.Value(), level)) Fault();

    StageData back;
    std::string error;
    const bool read = StageDataFromText(StageDataToText(level), back, error);
    if (read != withinLimits) Fault();
    if (read && !SameLevel(back, level)) Fault();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nrbf::ReadResult root = nrbf::Read(std::span<const uint8_t>(data, size));
    if (!root) return 0;
    (void)nrbf::ToJson(root.Value()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const nrbf::WriteResult written = nrbf::Write(root.Value());
    if (written && !nrbf::Read(written.Value())) Fault();  // we wrote something we cannot read

    Level(root.Value());
    // Every root the save store reads.
    SaveRecord<PlayerProfile>(root.Value());
    SaveRecord<AccountInfo>(root.Value());
    SaveRecord<AccountInfoList>(root.Value());
    SaveRecord<GroupInfo>(root.Value());
    SaveRecord<GroupInfoList>(root.Value());
    SaveRecord<GameProgress>(root.Value());
    SaveRecord<CalendarData>(root.Value());
    SaveRecord<ChatRecordList>(root.Value());
    SaveRecord<LeaderboardCache>(root.Value());
    SaveRecord<GamePropsMap>(root.Value());
    SaveRecord<LifeBankList>(root.Value());
    SaveRecord<BlackList>(root.Value());
    SaveRecord<StarMatchList>(root.Value());
    SaveRecord<NpcStatusMap>(root.Value());
    SaveRecord<TimerMap>(root.Value());
    SaveRecord<DiscoveryMap>(root.Value());
    return 0;
}
