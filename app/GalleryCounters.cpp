/*
 * Puts a fresh "Counters" page on the gallery's canvas in place of the last one. Sample values go
 * into the shared profile, timer and preferences first, because the counter bar is created from
 * them; the coin and heart flights and the text start only once the bar exists.
 */
#include "app/GalleryCounters.h"

#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/managers/Timer.h"
#include "ui/ButtonsBubble.h"
#include "ui/CoinCounterEntry.h"
#include "ui/GreatText.h"
#include "ui/LifeCounterEntry.h"
#include "ui/MessageTips.h"
#include "ui/ProfileAssetCounters.h"
#include "ui/ProfileLivesCount.h"
#include "ui/UIPage.h"

namespace app {

using namespace engine;

void OpenGalleryCounters(int life) {
    GameObject* canvas = GameObject::Find("/Canvas");
    if (!canvas) return;
    if (MessageTips* tip = MessageTips::m_currentTips.Get()) tip->Close();
    if (ButtonsBubble* bubble = ButtonsBubble::Instance.Get()) bubble->gameObject().SetActive(false);
    if (Transform* old = canvas->transform().Find("Counters")) Destroy(old->gameObject());

    // 130 coins of which 30 are still on their way: the counter shows 100 until the first coin lands.
    PlayerProfile& profile = DataManager::Instance().GetProfile();
    // GetProfile gives a reference, so these lines change the shared profile itself, and nothing
    // here asks to save it.
    profile.life = life;
    profile.coins = 130;
    profile.star = 48;
    profile.usedStar = 6;
    // The next life is due 725 seconds from now, that is 12 minutes and 5 seconds. The new time
    // keeps the Kind of Now.
    Timer::Save(enTimer::LifeNextRenew, nrbf::DateTime::FromTicks(Timer::Now().Ticks() + 725 * nrbf::DateTime::kTicksPerSecond,
                                                                  Timer::Now().Kind()));
    PrefStore::Instance().SetInt("CoinDelta", 30);

    GameObject& page = GameObject::Create("Counters", &canvas->transform());
    page.AddComponent<RectTransform>().StretchToParent();
    auto& sky = page.AddComponent<Image>();
    sky.SetSprite("Sprite/ui/bg_sky");
    GameObject* barGo = TryInstantiate(UIPage::LoadUIPrefab("ProfileAssetCounters"), &page.transform());
    // Cleared as soon as the bar is made and before the early return, so a failed load doesn't
    // leave 30 coins held back in the store.
    PrefStore::Instance().SetInt("CoinDelta", 0);
    auto* bar = barGo ? barGo->GetComponent<ProfileAssetCounters>() : nullptr;
    // Without the bar there is no flight and no text either; the page and its sky stay.
    if (!bar) return;

    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (auto* coins = bar->gameObject().GetComponentInChildren<CoinCounterEntry>()) {
        coins->m_flyMax = 5;
        coins->FlyAward(12, Vector3(w * 0.5f, h * 0.4f, 0.f), {});
    }
    if (auto* heart = bar->gameObject().GetComponentInChildren<LifeCounterEntry>()) {
        ProfileLivesCount::SetPause(true);
        heart->FlyAward(1, Vector3(w * 0.25f, h * 0.3f, 0.f), {});
    }
    GreatText::Create(TextCase::ToUpper(LocManager::t(enLanguage::KEY_WIN_WELL_DONE)), Vector3(w * 0.5f, h * 0.62f, 0.f),
                      &page.transform());
}

}  // namespace app
