/*
 * Builds a page with a strip of chest entries and runs them one after another. Open makes sure the
 * feature tables are loaded, creates the page and strip in code and the entries from their
 * templates, then starts the chain. RunEntry passes itself on through callbacks, so an entry
 * begins only when the one before it has reported back.
 */
#include "meta/weekly/WeeklyEntriesPage.h"

#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "meta/gift/DailyGiftEntry.h"
#include "meta/weekly/TaskChestEntry.h"
#include "shell/DebugLog.h"
#include "ui/ChestEntry.h"

using namespace engine;

WeeklyEntriesPage* WeeklyEntriesPage::Open() {
    if (NumericManager::Instance().GetWeeklyTaskList().empty()) NumericManager::Instance().LoadFeatureTables();
    GameObject* root = GameObject::Find("/Canvas/UIPages");
    if (!root) root = GameObject::Find("/Canvas");
    if (!root) return nullptr;
    GameObject& go = GameObject::Create("WeeklyEntriesPage", &root->transform());
    go.AddComponent<RectTransform>().StretchToParent();
    auto& page = go.AddComponent<WeeklyEntriesPage>();
    page.m_autoDestroy = true;
    // The hub's sky behind the strip; it also keeps presses from what lies under the page.
    auto& sky = go.AddComponent<Image>();
    sky.SetSprite("Sprite/ui/bg_sky");
    sky.SetRaycastTarget(true);

    // The strip the entries stand on, as on the hub.
    GameObject& strip = GameObject::Create("Strip", &go.transform());
    auto& stripRt = strip.AddComponent<RectTransform>();
    stripRt.SetAnchorMin({0.f, 0.5f});
    stripRt.SetAnchorMax({1.f, 0.5f});
    stripRt.SetSizeDelta({-80.f, 300.f});
    stripRt.SetAnchoredPosition({0.f, 420.f});
    auto& band = strip.AddComponent<Image>();
    band.SetColor(Color::FromHex("#FFFFFF59"));
    band.SetRaycastTarget(false);
    band.SetCornerRadius(60.f);

    const char* names[] = {TaskChestEntry::TemplateName, DailyGiftEntry::TemplateName};
    float x = -150.f;
    // A template that fails to load is logged and skipped without moving x, so the next entry
    // takes its place: normally -150 and 150, but -150 for the second if the first is missing.
    for (const char* name : names) {
        Template t = LoadUIPrefab(name);
        GameObject* entry = t ? TryInstantiate(t, &strip.transform()) : nullptr;
        if (!entry) {
            DebugLog::LogError(std::string("no entry template ") + name, "WeeklyEntriesPage");
            continue;
        }
        if (auto* rt = dynamic_cast<RectTransform*>(&entry->transform())) rt->SetAnchoredPosition({x, 0.f});
        page.m_entries.emplace_back(entry);
        x += 300.f;
    }
    // Shown before the entries run, because RunEntry passes over an entry that is not active in
    // the hierarchy.
    page.Show();
    page.RunEntries();
    return &page;
}

void WeeklyEntriesPage::RunEntries() { RunEntry(0); }

void WeeklyEntriesPage::RunEntry(size_t index) {
    if (index >= m_entries.size()) return;
    GameObject* go = m_entries[index].Get();
    ChestEntry* entry = go && go->activeInHierarchy() ? go->GetComponent<ChestEntry>() : nullptr;
    if (!entry) {
        RunEntry(index + 1);
        return;
    }
    Ref<WeeklyEntriesPage> self(this);
    Ref<ChestEntry> ref(entry);
    // CheckPopup is asked after the delta show, since items that have just landed may have earned
    // rewards. If the entry is gone by then the chain moves on; if the page is gone it ends.
    entry->CheckDeltaAnimation([self, ref, index] {
        ChestEntry* e = ref.Get();
        auto next = [self, index] {
            if (WeeklyEntriesPage* p = self.Get()) p->RunEntry(index + 1);
        };
        if (e && e->CheckPopup()) e->Popup(next);
        else next();
    });
}
