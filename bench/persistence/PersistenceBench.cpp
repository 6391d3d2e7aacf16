// What the save store costs when the player quits with every file changed: a FlushAll of the whole
// queue (each file encoded, written, fsync'ed and renamed), plus single-file writes, what the frame
// pays when the periodic flush hands a file to the save thread, and preference writes for scale.
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "knotwell-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Caches as a long-playing player has them: a full chat, a leaderboard page, 300 levels of stars.
void FillEverything(DataManager& dm) {
    PlayerProfile& profile = dm.GetProfile();
    profile.playerName = "City_a1b2c3";
    GameProgress& progress = dm.GetProgress(10);
    for (int i = 0; i < 300; ++i) progress.stars.push_back(i % 3 + 1);
    dm.GetGameProps(6) = {{101, 3}, {102, 1}, {103, 7}};
    dm.GetAccountInfo().Id = "u_me";
    dm.GetGroupInfo().Id = "g_42";
    for (int i = 0; i < 5; ++i) dm.GetLifeBankList().push_back(LifeBankRecord{1, "u_" + std::to_string(i)});
    ChatRecordList& chat = dm.GetTeamChatCache();
    for (int i = 0; i < 101; ++i) {
        auto r = std::make_shared<ChatRecord>();
        r->channelId = "ch_team_42";
        r->senderId = "u_" + std::to_string(i % 9);
        r->username = "Player " + std::to_string(i % 9);
        r->messageId = "m_" + std::to_string(i);
        r->content = ChatContent{};
        r->content->msg = "message number " + std::to_string(i);
        chat.Add(r);
    }
    for (int i = 0; i < 20; ++i) dm.GetBlackList().push_back("u_blocked_" + std::to_string(i));
    for (LeaderboardCache* board : {&dm.GetPlayerRankCache(), &dm.GetTeamRankCache()}) {
        for (int i = 0; i < 50; ++i) {
            RankRecord row;
            row.rank = i + 1;
            row.userId = "u_" + std::to_string(i);
            row.name = "Player " + std::to_string(i);
            row.score = 100000 - i;
            board->dataList->list->push_back(row);
        }
    }
    for (int i = 0; i < 10; ++i) dm.GetStartMatchCache().push_back(StarMatchRecord{"npc_" + std::to_string(i), "Npc", i});
    CalendarData& calendar = dm.GetCalendar();
    for (int d = 1; d <= 28; ++d) calendar.AddScore(nrbf::DateTime::FromParts(2027, 2, d), 0, d * 10);
    for (int i = 0; i < 10; ++i) dm.SaveNpcStatus(NpcStatus(i));
}

void QueueEverything(DataManager& dm) {
    dm.SaveProfile(dm.GetProfile());
    dm.SaveProgress(10, dm.GetProgress(10));
    dm.SaveGameProps(6, dm.GetGameProps(6));
    dm.SaveAccountInfo(dm.GetAccountInfo());
    dm.SaveGroupInfo(dm.GetGroupInfo());
    dm.SaveLifeBankList(dm.GetLifeBankList());
    dm.SaveTeamChatCache(dm.GetTeamChatCache());
    dm.SaveBlackList(dm.GetBlackList());
    dm.SavePlayerRankCache(dm.GetPlayerRankCache());
    dm.SaveTeamRankCache(dm.GetTeamRankCache());
    dm.SaveStarMatchCache(dm.GetStartMatchCache());
    dm.SaveCalendar(dm.GetCalendar());
    dm.SaveNpcStatus(dm.GetNpcStatus().at(0));
}

void BM_FlushAllDirtyFiles(benchmark::State& state) {
    DebugLog::SetEchoToStderr(false);
    ScratchFolder folder;
    DataManager dm(folder.Path());
    FillEverything(dm);
    size_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QueueEverything(dm);
        files = dm.QueuedFiles().size();
        state.ResumeTiming();
        if (!dm.FlushAll()) state.SkipWithError("a write failed");
    }
    state.counters["files"] = static_cast<double>(files);
    DebugLog::SetEchoToStderr(true);
}
BENCHMARK(BM_FlushAllDirtyFiles)->Unit(benchmark::kMillisecond);

// One frame's share of the periodic flush: the profile.
void BM_SaveProfileFile(benchmark::State& state) {
    DebugLog::SetEchoToStderr(false);
    ScratchFolder folder;
    DataManager dm(folder.Path());
    PlayerProfile& p = dm.GetProfile();
    for (auto _ : state) {
        ++p.coins;
        if (!dm.SaveObject(p, DataManager::STR_PROFILE_DAT)) state.SkipWithError("a write failed");
    }
    DebugLog::SetEchoToStderr(true);
}
BENCHMARK(BM_SaveProfileFile)->Unit(benchmark::kMicrosecond);

// What the frame itself spends when the periodic flush takes the profile: encoding it and handing it
// to the save thread. The disk's part is BM_SaveProfileFile, on another thread.
void BM_FrameTickHandsOverProfile(benchmark::State& state) {
    DebugLog::SetEchoToStderr(false);
    ScratchFolder folder;
    DataManager dm(folder.Path());
    PlayerProfile& p = dm.GetProfile();
    for (auto _ : state) {
        state.PauseTiming();
        ++p.coins;
        dm.SaveProfile(p);
        state.ResumeTiming();
        dm.Tick(DataManager::SaveInterval);  // the period is over: this frame takes the profile
        state.PauseTiming();
        dm.Tick(0.f);  // the flush finds its list done
        dm.WaitForWrites();
        state.ResumeTiming();
    }
    DebugLog::SetEchoToStderr(true);
}
BENCHMARK(BM_FrameTickHandsOverProfile)->Unit(benchmark::kMicrosecond);

// A counter written into the preference store (each write its own transaction).
void BM_PrefStoreSetInt(benchmark::State& state) {
    ScratchFolder folder;
    PrefStore store;
    store.Open(folder.Path());
    int i = 0;
    for (auto _ : state) store.SetInt("CoinDelta", ++i);
    benchmark::DoNotOptimize(store.GetInt("CoinDelta"));
}
BENCHMARK(BM_PrefStoreSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefStoreGetInt(benchmark::State& state) {
    ScratchFolder folder;
    PrefStore store;
    store.Open(folder.Path());
    store.SetInt("TaskProgress", 3);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("TaskProgress"));
}
BENCHMARK(BM_PrefStoreGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
