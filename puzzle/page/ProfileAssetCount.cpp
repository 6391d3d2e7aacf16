/*
 * Keeps a number label in step with the profile's coins, listening only while enabled; OnEnable
 * sets the value outright, since changes made while it was disabled were not heard.
 */
#include "puzzle/page/ProfileAssetCount.h"

#include "engine/core/GameObject.h"
#include "persistence/DataManager.h"
#include "shell/EventBus.h"

// Searches the object first, then its children, and remembers the find. The result can be null, so
// callers test it.
AnimatedNumber* ProfileAssetCount::AnimatedText() {
    if (!m_number) {
        m_number = GetComponent<AnimatedNumber>();
        if (!m_number) m_number = gameObject().GetComponentInChildren<AnimatedNumber>(true);
    }
    return m_number.Get();
}

int ProfileAssetCount::ShownValue() { return DataManager::Instance().GetProfile().coins; }

void ProfileAssetCount::OnEnable() {
    if (!m_listening) {
        EventBus::ProfileChange.Add(this, &ProfileAssetCount::On_ProfileChange);
        m_listening = true;
    }
    if (AnimatedNumber* n = AnimatedText()) n->SetValue(ShownValue());
}

void ProfileAssetCount::OnDisable() {
    if (m_listening) EventBus::ProfileChange.Remove(this, &ProfileAssetCount::On_ProfileChange);
    m_listening = false;
}

void ProfileAssetCount::OnDestroy() { OnDisable(); }

void ProfileAssetCount::On_ProfileChange() {
    if (AnimatedNumber* n = AnimatedText()) n->Animate(ShownValue(), CountSeconds);
}
