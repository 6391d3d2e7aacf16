#include "meta/challenge/FeatureGallery.h"

#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "meta/challenge/ChallengeDialog.h"
#include "meta/discovery/DiscoveryBook.h"
#include "meta/discovery/DiscoveryEntry.h"
#include "persistence/DataManager.h"
#include "shell/DebugLog.h"
#include "shell/managers/Timer.h"
#include "ui/ButtonsBubble.h"
#include "ui/MessageTips.h"
#include "ui/UIPage.h"

#include <algorithm>

using namespace engine;

void ShowChallengeAndDiscoveryEntries() {
    GameObject* canvas = GameObject::Find("/Canvas");
    if (!canvas || GameObject::Find("/Canvas/FeatureEntries")) return;
    // The gallery loads only the board's tables; the chests need the hub's.
    if (!NumericManager::Instance().GetChestPoolItem(3)) NumericManager::Instance().LoadFeatureTables();
    PlayerProfile& profile = DataManager::Instance().GetProfile();
    profile.level = std::max(profile.level, 30);
    for (int color : {0, 1, 2}) DiscoveryBook::SeeRingColor(color);
    if (ChallengeIsOver(Timer::Get(enTimer::ChallengeStartTime), Timer::Now())) ChallengeDialog::InitTargets();
    if (const int held = ChallengeDialog::GetStatus().second; held < 45) ChallengeDialog::AddCurrentCount(45 - held);

    // A backdrop of its own over the gallery, with the entries on a strip as the hub's side bars hold them.
    GameObject& backdrop = GameObject::Create("FeatureEntries", &canvas->transform());
    backdrop.AddComponent<RectTransform>().StretchToParent();
    auto& sky = backdrop.AddComponent<Image>();
    sky.SetSprite("Sprite/ui/bg_sky");
    sky.SetRaycastTarget(true);
    GameObject& strip = GameObject::Create("Strip", &backdrop.transform());
    auto& rt = strip.AddComponent<RectTransform>();
    rt.SetAnchorMin({0.5f, 0.5f});
    rt.SetAnchorMax({0.5f, 0.5f});
    rt.SetSizeDelta({620.f, 300.f});
    rt.SetAnchoredPosition({0.f, 200.f});
    auto& back = strip.AddComponent<Image>();
    back.SetColor(Color::FromHex("#2F6CD8C0"));
    back.SetCornerRadius(48.f);
    back.SetRaycastTarget(false);
    const struct {
        const char* name;
        float x;
    } entries[] = {{"Entry/DiscoveryEntry", -150.f}, {"Entry/ChallengeChestEntry", 150.f}};
    DiscoveryEntry* book = nullptr;
    for (const auto& e : entries) {
        GameObject* go = TryInstantiate(UIPage::LoadUIPrefab(e.name), &strip.transform());
        if (!go) {
            DebugLog::LogError(std::string("no template ") + e.name, "FeatureGallery");
            continue;
        }
        if (auto* ert = dynamic_cast<RectTransform*>(&go->transform())) ert->SetAnchoredPosition({e.x, 0.f});
        if (!book) book = go->GetComponent<DiscoveryEntry>();
    }
    // The gallery's own tip and bubble would stand over the entries.
    if (MessageTips* tip = MessageTips::m_currentTips.Get()) Destroy(tip->gameObject());
    if (ButtonsBubble* bubble = ButtonsBubble::Instance.Get()) Destroy(bubble->gameObject());
    // As the hub does when it comes up: the book's new finds are presented first.
    if (book && book->CheckPopup()) book->Popup({});
}
