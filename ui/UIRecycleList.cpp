/*
 * Works out which row indices the viewport shows and keeps exactly those rows, plus a margin, in
 * m_live. UpdateRows does the work: it returns rows outside the range to the pool, then requests,
 * places and fills the ones that are missing. It is reached from the scroll view's change event
 * and from LateUpdate, where only new rows are filled, and from SetDataSource, SetCount and
 * Refresh, which fill the rows already live as well.
 */
#include "ui/UIRecycleList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "ui/GameObjPool.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

ScrollRect* UIRecycleList::Scroll() const {
    if (ScrollRect* s = m_scroll.Get()) return s;
    return gameObject().GetComponent<ScrollRect>();
}

// A template already set wins over the name. A failed name is remembered, so giving m_rowTemplate
// a different name makes the list try again.
bool UIRecycleList::EnsureTemplate() {
    if (m_template) return true;
    if (m_rowTemplate.empty() || m_missingTemplate == m_rowTemplate) return false;
    m_template = Resources::Template(m_rowTemplate);
    if (!m_template) {
        // Said once: the list stays empty rather than asking every frame.
        Log::Error("UIRecycleList: no row template " + m_rowTemplate);
        m_missingTemplate = m_rowTemplate;
    }
    return static_cast<bool>(m_template);
}

GameObjPool* UIRecycleList::Pool() {
    if (!m_pool) m_pool = &GameObjPool::Create(&transform());
    return m_pool.Get();
}

void UIRecycleList::SetDataSource(int count, DataSource source) {
    m_source = std::move(source);
    m_count = std::max(0, count);
    SizeContent();
    UpdateRows(true);
}

void UIRecycleList::SetCount(int count) {
    m_count = std::max(0, count);
    SizeContent();
    UpdateRows(true);
}

void UIRecycleList::Refresh() { UpdateRows(true); }

GameObject* UIRecycleList::RowAt(int index) const {
    auto it = m_live.find(index);
    return it == m_live.end() ? nullptr : it->second.Get();
}

void UIRecycleList::SizeContent() {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!content) return;
    // There is one gap fewer than there are rows: 10 rows of 120 with spacing 10 need 1200 + 90 =
    // 1290.
    float height = m_count > 0 ? static_cast<float>(m_count) * m_rowHeight + static_cast<float>(m_count - 1) * m_spacing : 0.f;
    if (content->rect().height != height) content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

void UIRecycleList::ScrollToRow(int index) {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content() : nullptr;
    RectTransform* view = scroll ? scroll->viewport() : nullptr;
    if (!content || !view) return;
    float total = content->rect().height;
    float hidden = total - view->rect().height;
    // Content that fits the view has nowhere to scroll, and going on would divide by zero below.
    if (hidden <= 0.f) return;
    float top = std::clamp(static_cast<float>(index) * (m_rowHeight + m_spacing), 0.f, hidden);
    scroll->StopMovement();
    // Normalized 1 is the top and 0 the bottom. With 20 rows of 120 in a 600 high view, 1800 is
    // hidden: row 3 starts at 360 and gives 0.8, while row 19 is clamped to 1800 and gives 0.
    scroll->SetVerticalNormalizedPosition(1.f - top / hidden);
    UpdateRows(false);
}

void UIRecycleList::Place(GameObject& row, int index) const {
    auto* rt = dynamic_cast<RectTransform*>(&row.transform());
    if (!rt) return;
    // The row is anchored across the content's top edge, so a size delta of 0 makes it as wide as
    // the content, and its y offset is minus its distance from the top.
    rt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rt->SetPivot({0.5f, 1.f});
    rt->SetSizeDelta({0.f, m_rowHeight});
    rt->SetAnchoredPosition({0.f, -static_cast<float>(index) * (m_rowHeight + m_spacing)});
}

void UIRecycleList::UpdateRows(bool refill) {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content() : nullptr;
    RectTransform* view = scroll ? scroll->viewport() : nullptr;
    if (!content || !view || !isActiveAndEnabled()) return;
    // Which rows lie in the view: the view's top and bottom edges in the content's space, measured down
    // from the content's top.
    Matrix4 toContent = content->worldToLocalMatrix() * view->localToWorldMatrix();
    Rect vr = view->rect();
    float viewTop = (toContent * Vector4(0.f, vr.max().y, 0.f, 1.f)).y;
    float viewBottom = (toContent * Vector4(0.f, vr.y, 0.f, 1.f)).y;
    float contentTop = content->rect().max().y;
    float pitch = m_rowHeight + m_spacing;
    int first = 0, last = -1;
    if (m_count > 0 && pitch > 0.f) {
        // With a pitch of 120, a 600 high view starting 300 below the content's top gives
        // floor(2.5) = 2 and floor(7.5) = 7; a margin of 2 widens that to rows 0 to 9.
        first = static_cast<int>(std::floor((contentTop - viewTop) / pitch)) - m_margin;
        last = static_cast<int>(std::floor((contentTop - viewBottom) / pitch)) + m_margin;
        first = std::clamp(first, 0, m_count - 1);
        // The lower bound of -1 lets the range become empty when the content is pulled far below
        // the view's top edge.
        last = std::clamp(last, -1, m_count - 1);
    }
    GameObjPool* pool = Pool();
    // Rows that left the range go back first, so the entering rows reuse them.
    std::vector<int> gone;
    for (auto& [index, ref] : m_live) {
        if (index < first || index > last || !ref) gone.push_back(index);
    }
    for (int index : gone) {
        if (GameObject* row = m_live[index].Get()) pool->Return(*row);
        m_live.erase(index);
    }
    // Checked only after the returns, so a list whose count fell to 0 still gives its rows back.
    if (last < first || !EnsureTemplate()) return;
    for (int index = first; index <= last; ++index) {
        auto it = m_live.find(index);
        bool fresh = it == m_live.end();
        GameObject* row = nullptr;
        if (fresh) {
            // Read before the request, which may take a parked row; none parked means the request
            // had to make a new one.
            size_t parked = pool->ParkedCount(m_template);
            row = pool->Request(m_template, content);
            // The rows placed so far stay live, and the next update tries the remaining ones
            // again.
            if (!row) return;
            if (parked == 0) ++m_made;
            m_live[index] = row;
            Place(*row, index);
        } else {
            row = it->second.Get();
        }
        if ((fresh || refill) && m_source && row) m_source(*row, index);
    }
}

void UIRecycleList::OnEnable() {
    if (ScrollRect* scroll = Scroll()) {
        m_listener = scroll->onValueChanged.Add([this](Vector2) { UpdateRows(false); });
        // Stored so that OnDisable can remove the listener from the view it was added to.
        m_scroll = scroll;
    }
}

void UIRecycleList::OnDisable() {
    if (ScrollRect* scroll = m_scroll.Get(); scroll && m_listener) scroll->onValueChanged.Remove(m_listener);
    m_listener = 0;
}

void UIRecycleList::LateUpdate() {
    // Repeated each frame so that a changed row height, spacing or view size takes effect without
    // a scroll event.
    SizeContent();
    UpdateRows(false);
}

void UIRecycleList::OnDestroy() { m_live.clear(); }
