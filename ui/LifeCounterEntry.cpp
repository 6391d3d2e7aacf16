/*
 * Sends one item flying to this entry and, when it lands, plays the landing effects, releases the
 * lives widgets and runs the callback. When no item can be made the release and the callback
 * happen at once, so the count is not left held.
 */
#include "ui/LifeCounterEntry.h"

#include "engine/core/GameObject.h"
#include "shell/ClassExt.h"
#include "ui/FlyItem.h"
#include "ui/ParticleEffect.h"
#include "ui/ProfileLivesCount.h"
#include "ui/UISound.h"

#include <memory>

using namespace engine;

void LifeCounterEntry::FlyAward(int, const Vector3& fromPos, std::function<void()> callback) {
    const bool canvas = ParticleEffect::UnderCanvas(transform());
    FlyItem* item = canvas ? FlyItem::CreateUIItem() : FlyItem::Create(nullptr, FlyItem::WorldTemplate);
    if (!item) {
        ProfileLivesCount::SetPause(false);
        if (callback) callback();
        return;
    }
    // The entry may be destroyed during the flight, so the landing code goes through a Ref and
    // tests it before use.
    Ref<LifeCounterEntry> self(this);
    // Shared so that copies of the landing lambda all refer to one callback.
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    item->Init(m_sprite, fromPos);
    item->Show(ShowScale, 0.5f);
    item->AddTrail(FlyItem::TrailTemplate);
    item->FlyTo(transform().position(), [self, done] {
        if (LifeCounterEntry* e = self.Get(); e && !e->IsDestroyPending()) {
            UISound::Play("gem");
            ParticleEffect::HitGlow(e->transform().position(), &e->EffectParent());
            ProfileLivesCount::SetPause(false);
            ClassExt::DoBeat(e->transform(), 1.2f, 0.5f);
        } else {
            // Whatever became of the entry, the lives widgets must not stay held.
            ProfileLivesCount::SetPause(false);
        }
        // The pointer is always set; the test is for an empty function inside it.
        if (*done) (*done)();
    }, FlightSeconds, false);
}

void LifeCounterEntry::OpenChestPopup(std::function<void()> callback) {
    ClearDelta();
    if (callback) callback();
}
