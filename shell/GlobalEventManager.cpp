/*
 * Checks an event id against the fixed slot array and hands the work to that slot's chain.
 * Subscribing, unsubscribing and raising go through SlotFor, which logs a bad id, while Slot
 * answers null silently.
 */
#include "shell/GlobalEventManager.h"

#include "shell/DebugLog.h"

#include <string>

GlobalEventManager& GlobalEventManager::SubscribeEvent(int iEventID, const EventElement::Handle& fun) {
    if (EventElement* slot = SlotFor(iEventID, "SubscribeEvent")) {
        // A handle subscribed again also moves to the end of the chain, so it is then called last.
        slot->Remove(fun);
        slot->Add(fun);
    }
    return *this;
}

GlobalEventManager& GlobalEventManager::UnSubscribeEvent(int iEventID, const EventElement::Handle& fun) {
    if (EventElement* slot = SlotFor(iEventID, "UnSubscribeEvent")) slot->Remove(fun);
    return *this;
}

void GlobalEventManager::SetEvent(int iEventID, const void* args) {
    EventElement* slot = SlotFor(iEventID, "SetEvent");
    // The callbacks run before this returns, and args reaches them as the caller's own pointer,
    // not a copy.
    if (slot && !slot->Empty()) slot->Invoke(iEventID, args);
}

const EventElement* GlobalEventManager::Slot(int iEventID) const {
    if (iEventID < 0 || iEventID >= EVENT_GLOBAL_END) return nullptr;
    return &mEventList[static_cast<size_t>(iEventID)];
}

void GlobalEventManager::OnDestroy() {
    for (EventElement& slot : mEventList) slot.Clear();
}

EventElement* GlobalEventManager::SlotFor(int iEventID, const char* operation) {
    // EVENT_GLOBAL_END is 9, so ids 0 to 8 pass, while -1 or 9 gives null.
    if (iEventID < 0 || iEventID >= EVENT_GLOBAL_END) {
        DebugLog::LogError(std::string(operation) + ": no event slot " + std::to_string(iEventID), "GlobalEventManager");
        return nullptr;
    }
    return &mEventList[static_cast<size_t>(iEventID)];
}
