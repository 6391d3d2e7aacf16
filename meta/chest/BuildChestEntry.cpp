/*
 * Shows how far the spent stars have got in the building under way. The progress is worked out
 * afresh from the profile's usedStar whenever it is asked for, so the entry keeps no count of its
 * own that could go stale. A redraw follows the end of build mode and the steps of a star flight,
 * and the build mode subscription lasts from enabling to disabling or destruction.
 */
#include "meta/chest/BuildChestEntry.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "meta/chest/StarFlight.h"
#include "persistence/DataManager.h"
#include "shell/EventBus.h"

#include <utility>

BuildTable::Progress BuildChestEntry::CurrentBuild() const {
    return BuildTable::ProgressOf(DataManager::Instance().GetProfile().usedStar);
}

int BuildChestEntry::GetCurrentCount() const { return CurrentBuild().partsBuilt; }

int BuildChestEntry::GetFullCount() const { return static_cast<int>(CurrentBuild().prices.size()); }

void BuildChestEntry::RefreshDisplay() {
    const BuildTable::Progress build = CurrentBuild();
    const int full = static_cast<int>(build.prices.size());
    // With every building standing the slider stays full.
    const float share = full > 0 ? static_cast<float>(build.partsBuilt) / static_cast<float>(full) : 1.f;
    // Maps the share onto the slider's own range: 3 of 4 parts on a slider from 0 to 10 gives 7.5.
    // Setting it without notifying keeps a redraw from looking like a change made by the player.
    if (engine::Slider* s = m_slider.Get()) s->SetValueWithoutNotify(s->minValue() + share * (s->maxValue() - s->minValue()));
    if (engine::Text* t = m_progressText.Get()) t->SetText(LocManager::Format("{0} / {1}", build.partsBuilt, full));
    const PlayerProfile& p = DataManager::Instance().GetProfile();
    // What can be spent is the stars earned less those used: 12 earned and 9 used leave 3 for the
    // next parts.
    const int affordable = BuildTable::AffordableParts(build, p.star - p.usedStar);
    engine::GameObject* tip = m_tipRoot.Get() ? m_tipRoot.Get() : (m_tipText.Get() ? &m_tipText->gameObject() : nullptr);
    if (tip) tip->SetActive(affordable > 0);
    if (engine::Text* t = m_tipText.Get(); t && affordable > 0) t->SetText(std::to_string(affordable));
}

void BuildChestEntry::FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) {
    // The flight can outlast this entry, so the step callback holds a Ref and checks it instead of
    // capturing this. The caller's callback is passed on as it is, without that check.
    engine::Ref<BuildChestEntry> self(this);
    StarFlight::Fly(*this, count, fromPos,
                    [self](int) {
                        if (BuildChestEntry* e = self.Get()) e->RefreshDisplay();
                    },
                    std::move(callback));
}

void BuildChestEntry::On_BuildMode(bool on) {
    if (!on) RefreshDisplay();
}

void BuildChestEntry::OnEnable() {
    // The flag keeps repeated enabling from subscribing twice, which would redraw twice for one
    // event.
    if (!m_buildListening) {
        EventBus::BuildMode.Add(this, &BuildChestEntry::On_BuildMode);
        m_buildListening = true;
    }
    CounterChestEntry::OnEnable();
}

// Runs from both OnDisable and OnDestroy; the flag makes the second call do nothing.
void BuildChestEntry::StopBuildListening() {
    if (m_buildListening) EventBus::BuildMode.Remove(this, &BuildChestEntry::On_BuildMode);
    m_buildListening = false;
}

void BuildChestEntry::OnDisable() {
    StopBuildListening();
    CounterChestEntry::OnDisable();
}

void BuildChestEntry::OnDestroy() {
    StopBuildListening();
    CounterChestEntry::OnDestroy();
}
