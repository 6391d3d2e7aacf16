/*
 * Flies a group of star pictures from one point to a counter entry, one leaving after another.
 * Each star runs its own sequence of wait, flight and arrival, and a shared countdown runs the
 * final callback after the last one. Finished stars and their trails go back to the shared pool.
 */
#include "meta/chest/StarFlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/Image.h"
#include "ui/FlyItem.h"
#include "ui/GameObjPool.h"
#include "ui/ParticleEffect.h"
#include "ui/UISound.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr float kStarShowSeconds = 0.2f;
constexpr float kStarFadeDelay = 0.3f;
constexpr float kStarFadeSeconds = 0.2f;
constexpr float kStarEndScale = 0.5f;

// The item is done: its trail stays on the effect layer to fade out, and both go back to the pool.
void ReturnStar(FlyItem& item) {
    GameObjPool& pool = GameObjPool::Shared();
    if (GameObject* trail = item.m_trail.Get()) {
        // The trail is moved off the item before the item is switched off, since it would vanish
        // along with its parent. Its world position is kept.
        trail->transform().SetParent(&item.EffectLayerFor(), true);
        ParticleEffect::StopEmitting(*trail);
        pool.Return(*trail, FlyItem::ReturnDelay);
    }
    // Cleared so that the pooled item no longer refers to a trail that is returned separately.
    item.m_trail.Reset();
    item.gameObject().SetActive(false);
    pool.Return(item.gameObject(), FlyItem::ReturnDelay);
}

}  // namespace

namespace StarFlight {

void Fly(CounterChestEntry& entry, int count, const Vector3& fromPos, std::function<void(int)> onArrival,
         std::function<void()> done) {
    // The entry's limit caps the pictures, not the award: 30 stars with a limit of 10 fly as 10.
    const int n = std::min(count, entry.m_flyMax);
    if (n <= 0) {
        if (done) done();
        return;
    }
    UISound::Play("show");
    ParticleEffect::HitGlow(fromPos, &FlyItem::EffectLayerOf(entry.transform()));
    Ref<CounterChestEntry> self(entry);
    // Shared by all the arrival callbacks, which run after Fly has returned. It starts at n, and
    // each index takes off exactly one, whether its star lands or could not be made.
    auto remaining = std::make_shared<int>(n);
    auto arrive = std::make_shared<std::function<void(int)>>(std::move(onArrival));
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    const bool canvas = ParticleEffect::UnderCanvas(entry.transform());
    // Read once at the start, so the stars do not follow an entry that moves during the flight.
    const Vector3 target = entry.transform().position();
    std::vector<FlyItem*> items;
    for (int i = 0; i < n; ++i) {
        FlyItem* item = canvas ? FlyItem::CreateUIItem() : FlyItem::Create(nullptr, FlyItem::WorldTemplate);
        if (!item) {
            if (--*remaining == 0 && *finish) (*finish)();
            continue;
        }
        items.push_back(item);
        item->Init(entry.m_sprite, fromPos);
        item->Show(1.f, kStarShowSeconds);
        item->AddTrail(FlyItem::TrailTemplate);
        Image* picture = item->m_icon.Get() ? item->m_icon->GetComponent<Image>() : nullptr;
        // All the stars start on the same spot, so only the first is visible at once; the rest
        // stay transparent until their fade below.
        if (picture && i > 0) {
            Color c = picture->color();
            c.a = 0.f;
            picture->SetColor(c);
        }
        Ref<FlyItem> itemRef(*item);
        item->AppendInterval(Interval * static_cast<float>(i));
        item->AppendCallback([itemRef] {
            // At departure the star moves to the effect layer and keeps its world position, so the
            // flight starts where it was waiting.
            if (FlyItem* f = itemRef.Get()) f->transform().SetParent(&f->EffectLayerFor(), true);
        });
        Transform& t = item->transform();
        // The half turn and the shrinking are joined to this move, so all three run together and
        // end at the entry.
        item->Append(t.DOMove(target, FlightSeconds).SetEase(Ease::InBack));
        item->Sequence().Join(t.DOLocalRotate(Vector3(0.f, 0.f, -180.f), FlightSeconds, RotateMode::FastBeyond360).SetRelative());
        item->Sequence().Join(t.DOScale(kStarEndScale, FlightSeconds).SetEase(Ease::InBack));
        if (picture) {
            Ref<Image> pic(*picture);
            // The delay grows with the star's own wait: 0.5 s for the first, and one Interval more
            // for each one after it.
            const float fadeAt = kStarShowSeconds + Interval * static_cast<float>(i) + kStarFadeDelay;
            DOTween::ToAlpha([pic] { return pic ? pic->color() : Color(0.f, 0.f, 0.f, 0.f); },
                             [pic](Color c) {
                                 if (pic) pic->SetColor(c);
                             },
                             1.f, kStarFadeSeconds)
                .SetDelay(fadeAt)
                .SetTarget(*picture);
        }
        // Sound, glow and onArrival need the entry to be alive. Returning the star and counting
        // down do not, so done still runs if the entry is gone by then. For the last star,
        // onArrival comes before done.
        item->AppendCallback([self, itemRef, i, remaining, arrive, finish] {
            if (CounterChestEntry* e = self.Get()) {
                UISound::Play(ArrivalSound);
                ParticleEffect::HitGlow(e->transform().position(), &FlyItem::EffectLayerOf(e->transform()));
                if (*arrive) (*arrive)(i);
            }
            if (FlyItem* f = itemRef.Get()) ReturnStar(*f);
            if (--*remaining == 0 && *finish) (*finish)();
        });
        // A glow where each one appears.
        ParticleEffect::HitGlowSmall(fromPos, &FlyItem::EffectLayerOf(entry.transform()));
    }
    // The first to leave is drawn on top, the last at the bottom.
    for (auto it = items.rbegin(); it != items.rend(); ++it) (*it)->transform().SetAsLastSibling();
}

}  // namespace StarFlight
