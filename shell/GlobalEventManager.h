// The numbered global hub: one callback chain per GlobalEventDef id, used for the advertisement
// notifications. Reached through its PageSingleton; lives until the application quits, and its chains
// are cleared when it is destroyed.
//
//   auto handle = EventElement::Make([this](int id, const void* args) { ... });
//   GlobalEventManager::GetInstance()->SubscribeEvent(EVENT_GLOBAL_AD_CLOSED, handle);
//   GlobalEventManager::GetInstance()->SetEvent(EVENT_GLOBAL_AD_CLOSED, &adInfo);
#pragma once

#include "shell/EventArgs.h"
#include "shell/EventElement.h"
#include "shell/PageSingleton.h"

#include <array>

class GlobalEventManager : public Brisko::PageSingleton<GlobalEventManager> {
public:
    // Appends `fun` to the slot's chain, first taking it out if it is there, so it is never registered
    // twice. An id outside the slots is logged and changes nothing.
    GlobalEventManager& SubscribeEvent(int iEventID, const EventElement::Handle& fun);
    GlobalEventManager& UnSubscribeEvent(int iEventID, const EventElement::Handle& fun);
    // Calls the slot's chain with (iEventID, args) when it holds any callback.
    void SetEvent(int iEventID, const void* args);

    // The slot of an id; null outside the slots.
    const EventElement* Slot(int iEventID) const;

    void OnDestroy() override;

private:
    EventElement* SlotFor(int iEventID, const char* operation);

    std::array<EventElement, EVENT_GLOBAL_END> mEventList;
};
