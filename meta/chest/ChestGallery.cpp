/*
 * Debug keys that bring up the chest pages and hub entries over the gallery canvas. Awake prepares
 * the component types and tables, and Update maps key presses to three static openers, which can
 * also be called directly. The openers clear leftover tips before they build their page. Opening
 * the chest pays real rewards into the profile, and the entries view overwrites profile values and
 * stored deltas, so the gallery works on the live player data.
 */
#include "meta/chest/ChestGallery.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "meta/chest/ChestProgress.h"
#include "meta/chest/GetRewardPage.h"
#include "meta/chest/OpenChestPage.h"
#include "meta/chest/RegisterChestComponents.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "ui/ButtonsBubble.h"
#include "ui/CounterChestEntry.h"
#include "ui/MessageTips.h"
#include "ui/UIPage.h"

using namespace engine;

namespace {

void ClearGalleryTips() {
    if (MessageTips* tip = MessageTips::m_currentTips.Get()) tip->Close();
    if (ButtonsBubble* bubble = ButtonsBubble::Instance.Get()) bubble->gameObject().SetActive(false);
}

}  // namespace

void ChestGalleryKeys::Awake() {
    RegisterChestComponents();
    // The chest page looks its row up in these tables, so they are loaded before a key can be
    // handled.
    NumericManager::Instance().LoadFeatureTables();
}

void ChestGalleryKeys::Update() {
    if (Input::GetKeyDown(Key::O)) OpenChest();
    if (Input::GetKeyDown(Key::R)) OpenRewards();
    if (Input::GetKeyDown(Key::E)) ShowEntries();
}

void ChestGalleryKeys::OpenChest() {
    ClearGalleryTips();
    // Positions are in screen pixels from the bottom left: on a 1080 by 1920 screen the chest
    // starts at (216, 1536).
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Where the level chest stands on the hub: the upper left, a chest of half the page's size.
    OpenChestPage::CreateChestPage(1, Vector3(w * 0.2f, h * 0.8f, 0.f), 0.5f, {}, {});
}

void ChestGalleryKeys::OpenRewards() {
    ClearGalleryTips();
    // The pairs are item id and count. The claim action is empty, so this page shows and flies the
    // rewards without crediting them.
    GetRewardPage::CreateGetRewardPage({{1, 150}, {101, 1}, {102, 2}, {5, 1}},
                                       LocManager::t(enLanguage::KEY_WEEKLY_TASK) + "\n" + LocManager::t(enLanguage::KEY_REWARD),
                                       {}, {});
}

void ChestGalleryKeys::ShowEntries() {
    GameObject* canvas = GameObject::Find("/Canvas");
    if (!canvas) return;
    ClearGalleryTips();
    // Pressing the key again replaces the earlier row of entries instead of stacking a second one
    // on it.
    if (Transform* old = canvas->transform().Find("ChestEntries")) Destroy(old->gameObject());
    PlayerProfile& profile = DataManager::Instance().GetProfile();
    // Level 30 is a multiple of ten, so the level chest's count is 0, which its flight shows as a
    // full bar. These values are changed in memory and not saved here.
    profile.level = 30;
    profile.star = 30;
    profile.usedStar = 4;
    // The deltas are written before the entries exist, so they are in place when
    // CheckDeltaAnimation runs.
    PrefStore::Instance().SetInt(ChestProgress::LevelChestDelta, 1);
    PrefStore::Instance().SetInt(ChestProgress::StarChestDelta, 3);
    PrefStore::Instance().SetInt(ChestProgress::StarEntryDelta, 3);

    GameObject& page = GameObject::Create("ChestEntries", &canvas->transform());
    page.AddComponent<RectTransform>().StretchToParent();
    auto& sky = page.AddComponent<Image>();
    sky.SetSprite("Sprite/ui/bg_sky");
    const char* kinds[] = {"LevelChestEntry", "StarChestEntry", "StarEntry"};
    float x = -300.f;
    for (const char* kind : kinds) {
        GameObject* go = TryInstantiate(UIPage::LoadUIPrefab(std::string("Entry/") + kind), &page.transform());
        if (go) {
            go->transform().SetLocalPosition(Vector3(x, 500.f, 0.f));
            if (auto* entry = go->GetComponent<CounterChestEntry>()) entry->CheckDeltaAnimation({});
        }
        // Advanced even when a prefab is missing, so the other entries keep their places at -300,
        // 0 and 300.
        x += 300.f;
    }
}
