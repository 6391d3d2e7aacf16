// A long list (the level path, the team list, the chat) that keeps only the rows in view, plus a margin
// above and below, as live objects. Rows of one height stack from the top of the scroll view's content;
// as the list scrolls, rows that leave the view go back to the list's own pool and come out again for
// the rows that enter it, and the data source fills each row with its index's data when it is placed.
// The content is as tall as all the rows would be, so the scroll view, its elastic edges and its
// scrollbars behave as with a real list.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Template.h"
#include "engine/ui/ScrollRect.h"

#include <functional>
#include <map>
#include <string>

class GameObjPool;

class UIRecycleList : public engine::Component {
public:
    // Fills `row` with the data of row `index` (0 at the top).
    using DataSource = std::function<void(engine::GameObject& row, int index)>;

    engine::Ref<engine::ScrollRect> m_scroll;  // this object's scroll view when not set
    std::string m_rowTemplate;                 // resource name of the row template
    float m_rowHeight = 120.f;
    float m_spacing = 0.f;
    int m_margin = 2;                          // rows kept beyond each edge of the view

    // The template rows are made from, when not by name.
    void SetRowTemplate(engine::Template tpl) { m_template = std::move(tpl); }
    // The rows and their data; every live row is filled again.
    void SetDataSource(int count, DataSource source);
    // A new row count (a chat line came in); rows in view are filled again.
    void SetCount(int count);
    int Count() const { return m_count; }
    // Fills every live row again (the data changed, not the count).
    void Refresh();
    // Puts row `index` at the top of the view (as far as the list lets it).
    void ScrollToRow(int index);

    // The live rows by index, in index order.
    const std::map<int, engine::Ref<engine::GameObject>>& LiveRows() const { return m_live; }
    // The row object showing `index`, or null when it is not live.
    engine::GameObject* RowAt(int index) const;
    // How many rows have been made in all (the pool's clones), to see that rows are reused.
    int RowsMade() const { return m_made; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "UIRecycleList"; }

private:
    engine::ScrollRect* Scroll() const;
    bool EnsureTemplate();
    GameObjPool* Pool();
    void SizeContent();
    // Brings the live rows in line with what the view shows now.
    void UpdateRows(bool refill);
    void Place(engine::GameObject& row, int index) const;

    engine::Template m_template;
    std::string m_missingTemplate;
    engine::Ref<GameObjPool> m_pool;
    DataSource m_source;
    int m_count = 0;
    int m_made = 0;
    int m_listener = 0;
    std::map<int, engine::Ref<engine::GameObject>> m_live;
};
