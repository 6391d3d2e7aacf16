// The hub's tab bar: items in a row, one selected (its UIOnOff on, the others off). A tap on an item
// selects it and raises m_OnSelectChanged; a tap on the selected item does nothing. With m_temp set,
// tab 0 is not open yet: a tap on it shows the wait tip and changes nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/ListenerList.h"

#include <vector>

class UITabControlItem;

class UITabControl : public engine::Component {
public:
    std::vector<engine::Ref<UITabControlItem>> m_items;
    bool m_temp = false;  // tab 0 is blocked
    engine::ListenerList<int> m_OnSelectChanged;

    // A tap on item `index`.
    void On_Select(int index);
    // Marks `index` selected (every item's look follows); raises nothing.
    void SelectItem(int index);
    void ShowItem(int index, bool visible);
    int Count() const { return static_cast<int>(m_items.size()); }
    const std::vector<engine::Ref<UITabControlItem>>& Items() const { return m_items; }
    int SelectedIndex() const { return m_selected; }

    // Tells each item its bar and its place.
    void Start() override;
    const char* TypeName() const override { return "UITabControl"; }

private:
    int m_selected = -1;
};

// One tab: its button plays the click and tells the bar.
class UITabControlItem : public engine::Component {
public:
    engine::Ref<UITabControl> m_tabbar;
    int m_index = 0;

    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "UITabControlItem"; }

private:
    int m_clickListener = 0;
};
