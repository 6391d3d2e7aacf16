/*
 * Shows the unspent stars and holds back those not yet seen to arrive. Init subtracts the stored
 * delta from the number, CheckDeltaAnimation flies that many stars in, and their arrivals bring
 * the number up to the real value.
 */
#include "meta/chest/StarEntry.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "meta/chest/StarFlight.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "ui/ParticleEffect.h"
#include "ui/UIText.h"

#include <utility>

int StarEntry::StarsToSpend() {
    const PlayerProfile& p = DataManager::Instance().GetProfile();
    return p.star - p.usedStar;
}

void StarEntry::RefreshDisplay() {
    if (engine::Text* t = m_text.Get()) {
        t->SetText(LocManager::T(enLanguage::KEY_ITEM_STAR));
        UIText::TagLanguage(*t);
    }
}

// With 30 stars, 12 used and a delta of 5, the number starts at 13 and goes to 18 once stars land.
// The base Init runs first so that the delta read here is the one that stays.
void StarEntry::Init() {
    CounterChestEntry::Init();
    // The delta is read whatever the flying flag says: the number must not show stars still in the air.
    m_deltaCount = m_deltaName.empty() ? 0 : PrefStore::Instance().GetInt(m_deltaName, 0);
    if (AnimatedNumber* n = m_number.Get()) n->SetValue(StarsToSpend() - m_deltaCount);
}

void StarEntry::CheckDeltaAnimation(std::function<void()> callback) {
    // The callback still runs when there is nothing to fly, so a caller waiting for the animation
    // can go on.
    if (!gameObject().activeInHierarchy() || m_deltaCount <= 0) {
        if (callback) callback();
        return;
    }
    // Under a canvas the stars start from the root canvas's position; otherwise, or when no canvas
    // is found, from the world origin.
    engine::Vector3 origin(0.f);
    if (ParticleEffect::UnderCanvas(transform())) {
        if (auto* canvas = gameObject().GetComponentInParent<engine::Canvas>(); canvas && canvas->rootCanvas()) {
            origin = canvas->rootCanvas()->transform().position();
        }
    }
    FlyAward(m_deltaCount, origin, std::move(callback));
}

void StarEntry::FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) {
    engine::Ref<StarEntry> self(this);
    StarFlight::Fly(*this, count, fromPos,
                    [self](int) {
                        // Sets the whole current value rather than adding one per star, so the
                        // number comes out right even when fewer stars fly than were won.
                        if (StarEntry* e = self.Get(); e && e->m_number) e->m_number->SetValue(StarsToSpend());
                    },
                    std::move(callback));
}
