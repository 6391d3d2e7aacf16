// A hub page that lists records in rows made from an inactive row of its template, with an empty
// view when there is nothing to list. The life bank and the leaderboard are two of these.
#pragma once

#include "engine/core/GameObject.h"
#include "ui/UIPage.h"

#include <vector>

class HubListPage : public UIPage {
public:
    // ---- template-set ----
    engine::Ref<engine::Transform> m_list;
    engine::Ref<engine::GameObject> m_rowTemplate;
    engine::Ref<engine::GameObject> m_emptyObj;  // shown when there are no rows

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    engine::GameObject* Row(int i) const {
        return i >= 0 && i < RowCount() ? m_rows[static_cast<size_t>(i)].Get() : nullptr;
    }

    void RefreshDisplay() override;
    void OnEnable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "HubListPage"; }

protected:
    // How many rows there are now, and what row i shows.
    virtual int CountRecords() const = 0;
    virtual void FillRow(engine::GameObject& row, int i) const = 0;
    // After the rows: anything else the page shows.
    virtual void FillPage(bool empty) { (void)empty; }

private:
    void OnLangChanged() { RefreshDisplay(); }
    std::vector<engine::Ref<engine::GameObject>> m_rows;
    bool m_listening = false;
};

// Lives given by team mates and kept for later ("lifebank.dat"), newest last.
class LifeBankPage : public HubListPage {
public:
    engine::Ref<engine::Text> m_totalText;  // optional: how many lives are banked

    int BankedLives() const;
    const char* TypeName() const override { return "LifeBankPage"; }

protected:
    int CountRecords() const override;
    void FillRow(engine::GameObject& row, int i) const override;
    void FillPage(bool empty) override;
};

// The cached leaderboard ("player_rank.dat"): its rows in rank order and the player's own row.
class RankPage : public HubListPage {
public:
    engine::Ref<engine::GameObject> m_selfObj;  // the player's own row, when the cache has one

    const char* TypeName() const override { return "RankPage"; }

protected:
    int CountRecords() const override;
    void FillRow(engine::GameObject& row, int i) const override;
    void FillPage(bool empty) override;
};
