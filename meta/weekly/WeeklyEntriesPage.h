// A page that hosts the weekly task and daily gift entries on a strip, the way the hub does: each entry
// plays what came in since it last showed, then its popup. For development views before a hub hosts
// them (the gallery's W key).
#pragma once

#include "ui/UIPage.h"

class WeeklyEntriesPage : public UIPage {
public:
    // Builds the page under the page root, with the entries from their templates, and starts them.
    static WeeklyEntriesPage* Open();

    // Each entry in turn: its delta show, then its popup when it has one.
    void RunEntries();
    const char* TypeName() const override { return "WeeklyEntriesPage"; }

private:
    void RunEntry(size_t index);
    std::vector<engine::Ref<engine::GameObject>> m_entries;
};
