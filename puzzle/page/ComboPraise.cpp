/*
 * Counts quickly collected rings and shows a praise text when a run is long enough. Event
 * listeners live from OnEnable to OnDisable or OnDestroy, and m_listening keeps them from being
 * added or removed twice. The run and the time of the last ring are the only state behind the
 * count.
 */
#include "puzzle/page/ComboPraise.h"

#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "puzzle/page/JamPage.h"
#include "shell/EventBus.h"
#include "ui/GreatText.h"

using namespace engine;

void ComboPraise::OnEnable() {
    if (m_listening) return;
    EventBus::CollectRing.Add(this, &ComboPraise::On_CollectRing);
    EventBus::NewGame.Add(this, &ComboPraise::On_NewGame);
    m_listening = true;
}

void ComboPraise::StopListening() {
    if (!m_listening) return;
    EventBus::CollectRing.Remove(this, &ComboPraise::On_CollectRing);
    EventBus::NewGame.Remove(this, &ComboPraise::On_NewGame);
    m_listening = false;
}

void ComboPraise::OnDisable() { StopListening(); }
void ComboPraise::OnDestroy() { StopListening(); }

void ComboPraise::On_NewGame(int, int) { m_run = 0; }

void ComboPraise::On_CollectRing(Component*) {
    const JamPage* page = GetComponent<JamPage>();
    // With no JamPage on the object this check is passed over and rings still count.
    if (page && page->State() != GameState::PLAYING) {
        m_run = 0;
        return;
    }
    const float now = Time::time();
    // Rings at 10.0, 10.8 and 11.7 seconds count 1, 2, 3; a gap of 1.2 seconds starts again at 1.
    m_run = (now - m_last <= MaxGap) ? m_run + 1 : 1;
    m_last = now;
    if (m_run < RunLength) return;
    // Starting over means six quick rings praise twice, not four times.
    m_run = 0;
    Praise();
}

void ComboPraise::Praise() {
    // Removes a praise still on show, so two never overlap.
    if (GameObject* old = m_shown.Get()) Destroy(*old);
    const Vector3 at(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * ScreenHeight, 0.f);
    GreatText* text = GreatText::Create(TextCase::ToUpper(LocManager::t(enLanguage::KEY_WIN_WELL_DONE)), at);
    if (!text) return;
    m_shown = text->gameObject();
    // The next praise may destroy this text before the sequence ends, so the callback holds a
    // reference it can test.
    Ref<GameObject> ref(text->gameObject());
    Transform& t = text->transform();
    Sequence()
        .AppendInterval(StaySeconds)
        .Append(t.DOScale(Vector3(0.f, 0.f, 1.f), ShrinkSeconds).SetEase(Ease::InBack))
        .AppendCallback([ref] {
            if (ref) Destroy(*ref);
        })
        .SetTarget(t)
        .SetUpdate(true);
}
