/*
 * Shows progress towards the next level chest, taken from the player's level modulo ten, and
 * animates a gained level as floating text. A tap opens a dialog naming the next chest level. A
 * flight creates the text, places it on the side of the entry that has room, then slides, holds
 * and drops it onto the entry, where the bar is updated. The caller's callback is passed along all
 * the way, so it also runs when the text or the entry is missing.
 */
#include "meta/chest/LevelChestEntry.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "persistence/DataManager.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"
#include "ui/FlyItem.h"
#include "ui/ParticleEffect.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

#include <algorithm>
#include <memory>
#include <utility>

using namespace engine;

namespace {

constexpr const char* kLevelChestModule = "LevelChestEntry";

// The getter and setter check the Ref on each use, because the text may be destroyed in mid-fade.
Tween FadeLevelText(CanvasGroup& group, float alpha, float duration) {
    Ref<CanvasGroup> ref(group);
    return DOTween::To([ref] { return ref ? ref->alpha() : 0.f; },
                       [ref](float a) {
                           if (ref) ref->SetAlpha(a);
                       },
                       alpha, duration)
        .SetTarget(group.gameObject());
}

}  // namespace

// Level 23 gives 3 and level 30 gives 0. The flight turns that 0 into the full count, so a
// finished cycle shows as a full bar, not an empty one.
int LevelChestEntry::GetCurrentCount() const { return DataManager::Instance().GetProfile().level % FullCount; }

void LevelChestEntry::RefreshDisplay() {
    if (engine::Text* t = m_text.Get()) {
        t->SetText(LocManager::T(enLanguage::KEY_LEVEL_CHEST));
        UIText::TagLanguage(*t);
    }
}

MessageBox* LevelChestEntry::ShowDialog(int level) {
    GameObject* go = UIPage::CreateFromPrefab(UIConst::LevelChestDialog, true);
    auto* box = go ? go->GetComponent<MessageBox>() : nullptr;
    if (!box) {
        DebugLog::LogError("no level chest dialog", kLevelChestModule);
        if (go) Destroy(*go);
        return nullptr;
    }
    // At level 23 the text names 30; at exactly 30 it names 40, since that level's own chest is
    // already reached.
    const std::string text = LocManager::Format(LocManager::t(enLanguage::KEY_NEXT_CHEST_LEVEL), NextChestLevel(level));
    box->UIDialog::SetText(LocManager::T(enLanguage::KEY_LEVEL_CHEST), text);
    box->SetCallback(0, UIText::T(UIText::KEY_OK), [] {});
    box->Popup();
    return box;
}

void LevelChestEntry::On_Click() {
    UISound::Click();
    ShowDialog(DataManager::Instance().GetProfile().level);
}

void LevelChestEntry::FlyAward(int count, const Vector3& fromPos, std::function<void()> callback) {
    (void)fromPos;  // the level text comes in beside the entry, wherever the level was won
    // Cleared first, so a watcher does not take the previous flight's text for this one if
    // creation fails.
    m_lastText.Reset();
    GameObject* canvas = GameObject::Find("/Canvas");
    GameObject* go = canvas ? TryInstantiate(UIPage::LoadUIPrefab(TextTemplate), &canvas->transform()) : nullptr;
    if (!go) {
        DebugLog::LogError(std::string("no floating text ") + TextTemplate, kLevelChestModule);
        // Without the text the bar still moves and the callback still runs, so a caller waiting
        // for the flight is not left hanging.
        if (m_enableProgress) UpdateProgress(GetCurrentCount() == 0 ? GetFullCount() : GetCurrentCount(), true);
        if (callback) callback();
        return;
    }
    m_lastText = *go;
    Transform& t = go->transform();
    t.SetAsLastSibling();
    const std::string content = LocManager::t(enLanguage::KEY_LEVEL) + "+" + std::to_string(count);
    float width = 0.f;
    for (engine::Text* label : go->GetComponentsInChildren<engine::Text>(true)) {
        label->SetText(content);
        UIText::TagLanguage(*label);
        // The widest label decides how much room the text needs beside the entry.
        width = std::max(width, label->preferredWidth());
    }
    // World length of one canvas unit, used to convert the layout constants. A scale of zero falls
    // back to 1, so the offsets do not collapse.
    const float unit = canvas->transform().lossyScale().x > 0.f ? canvas->transform().lossyScale().x : 1.f;
    const Vector3 target = transform().position();
    // It comes in from the left, right-aligned so that it reads up to the entry; an entry too near the
    // left edge for the text gets it from the right instead.
    float side = -1.f;
    if (auto* canvasRt = dynamic_cast<RectTransform*>(&canvas->transform())) {
        // The left edge is half the canvas width from its position, taken as its centre. With a
        // canvas 1080 wide centred at x 540 and unit 1, an entry at x 200 and text 180 wide would
        // reach to -130, so the text comes from the right.
        const float left = canvas->transform().position().x - canvasRt->rect().width * 0.5f * unit;
        if (target.x - (TextStart + width) * unit < left) side = 1.f;
    }
    // The pivot sits on the text's edge nearest the entry, so the gap to the entry is the same for
    // short and long translations.
    if (auto* rt = dynamic_cast<RectTransform*>(&t)) rt->SetPivot(Vector2(side < 0.f ? 1.f : 0.f, 0.5f));
    for (engine::Text* label : go->GetComponentsInChildren<engine::Text>(true)) {
        label->SetAlignment(side < 0.f ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
    }
    t.SetPosition(target + Vector3(side * TextStart * unit, 0.f, 0.f));
    CanvasGroup* group = go->GetComponent<CanvasGroup>();
    if (!group) group = &go->AddComponent<CanvasGroup>();
    group->SetAlpha(0.f);

    Ref<LevelChestEntry> self(this);
    Ref<GameObject> text(*go);
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    Sequence seq;
    seq.SetTarget(t);
    // The sign is reversed to move towards the entry: text starting 150 units to the left slides
    // 50 to the right and stops 100 away. With the 0.5 s hold and the last 0.5 s leg, the flight
    // takes 1.5 s.
    seq.Append(t.DOMoveX(-side * TextSlide * unit, 0.5f).SetRelative().SetEase(Ease::OutBack));
    seq.Join(FadeLevelText(*group, 1.f, 0.3f));
    seq.AppendInterval(0.5f);
    // The target was read when the flight began, so the text does not follow an entry that moves
    // meanwhile.
    seq.Append(t.DOMove(target, 0.5f).SetEase(Ease::InBack));
    seq.Join(FadeLevelText(*group, 0.f, 0.5f));
    seq.AppendCallback([self, text, done] {
        if (GameObject* g = text.Get()) Destroy(*g);
        if (LevelChestEntry* e = self.Get()) {
            UISound::Play("ui_starHit");
            ParticleEffect::HitGlow(e->transform().position(), &e->EffectParent());
            // A flight that completed the cycle fills the bar to the full count.
            const int current = e->GetCurrentCount();
            if (e->m_enableProgress) {
                // The callback goes along with the bar's animation, and the return keeps it from
                // running a second time below. If the entry is gone, the code below runs it
                // instead.
                e->UpdateProgress(current == 0 ? e->GetFullCount() : current, true, *done);
                return;
            }
        }
        if (*done) (*done)();
    });
}
