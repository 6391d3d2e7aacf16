#include "meta/challenge/ChallengeProgress.h"

#include "meta/challenge/ChallengeDialog.h"
#include "meta/discovery/DiscoveryBook.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/page/PropsManager.h"
#include "shell/EventBus.h"
#include "shell/GameConst.h"
#include "shell/managers/Timer.h"

namespace ChallengeProgress {

void Listen() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    EventBus::CollectRing.Add(std::function<void(engine::Component*)>([](engine::Component* ring) {
        if (auto* line = dynamic_cast<LineControlScript*>(ring)) OnRingCollected(static_cast<int>(line->m_Color));
    }));
}

void OnRingCollected(int color) {
    // Boards played without the player's preferences (tools, tests of the board) record nothing.
    if (!PrefStore::Instance().IsOpen()) return;
    DiscoveryBook::SeeRingColor(color);
    DataManager& data = DataManager::Instance();
    if (data.GetProfile().level < GameConst::ChallengeOpenLevel) return;
    // A challenge that ran out while the player stayed in the game starts again before it counts.
    if (ChallengeIsOver(Timer::Get(enTimer::ChallengeStartTime), Timer::Now())) ChallengeDialog::InitTargets();
    // Quietly: the collect area has its own sounds for a ring.
    const int item = ChallengeDialog::GetStatus().first.propsId;
    GamePropsMap& stock = data.GetGameProps(PropsManager::MainGameId);
    stock[item] = stock[item] + 1;
    data.SaveGameProps(PropsManager::MainGameId, stock);
    PrefStore& prefs = PrefStore::Instance();
    prefs.SetInt(ChallengeDialog::DeltaKey, prefs.GetInt(ChallengeDialog::DeltaKey, 0) + 1);
}

}  // namespace ChallengeProgress
