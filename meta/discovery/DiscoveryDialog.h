// The discovery book: a dialog with one tab per kind (elements, patterns), each a grid of items. A
// found item shows its coins until the player taps it: the coins come out of a chest page and the item
// shows its picture from then on. Items not found yet show a question mark.
//
// The static operations are the collection: per kind a map of item id to "paid" flag, saved as
// "discovery_element.dat" / "discovery_pattern.dat".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/discovery/DiscoveryBook.h"
#include "ui/UIDialog.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// One item of a grid.
class DiscoveryUIItem : public engine::Component {
public:
    // ---- template-set ----
    engine::Ref<engine::Image> m_frameImage;
    engine::Ref<engine::Image> m_iconImage;
    std::string m_frameNotGot;    // found, coins waiting
    std::string m_frameGot;       // coins taken: the picture
    std::string m_frameLocked;    // not found yet
    std::string m_questionSprite;
    engine::Ref<engine::Text> m_coinText;
    engine::Ref<engine::GameObject> m_coinObj;
    engine::Ref<engine::Button> m_button;
    int m_kind = static_cast<int>(DiscoveryType::Element);  // a DiscoveryType
    DiscoveryType Kind() const { return static_cast<DiscoveryType>(m_kind); }

    using CollectAction = std::function<void(int coins)>;

    // The book's item `id` of this grid's kind, paid or not; `collectAction` takes its coins.
    void Init(int id, bool isGot, CollectAction collectAction);
    void On_ClickMe();

    int Id() const { return m_id; }
    int Coins() const { return m_coin; }
    bool IsGot() const { return m_got; }
    bool IsUnlocked() const { return m_unlocked; }

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "DiscoveryUIItem"; }

private:
    void Redraw();

    CollectAction m_collectAction;
    std::string m_iconSprite;
    int m_id = 0;
    int m_coin = 0;
    bool m_got = false;
    bool m_unlocked = false;
    bool m_inited = false;
    int m_clickId = 0;
};

// One tab: its kind, its grid, its tag and the tag's dot that says coins wait there.
class DiscoveryItem : public engine::Component {
public:
    int m_kind = static_cast<int>(DiscoveryType::Element);  // a DiscoveryType
    engine::Ref<engine::Transform> m_gridParent;
    engine::Ref<engine::Image> m_tagImage;
    engine::Ref<engine::GameObject> m_tagTip;
    engine::Ref<engine::Button> m_tagButton;
    DiscoveryType Kind() const { return static_cast<DiscoveryType>(m_kind); }
    const char* TypeName() const override { return "DiscoveryItem"; }
};

class DiscoveryDialog : public UIDialog {
public:
    static constexpr const char* LogModule = "DiscoveryDialog";

    // ---- template-set ----
    std::vector<engine::Ref<DiscoveryItem>> m_items;  // the tabs
    std::string m_selectedTag;
    std::string m_unselectedTag;

    // ---- the collection ----
    static bool IsClaimable();
    static bool IsClaimable(DiscoveryType kind);
    // Found items the showcase has not presented yet (and whose coins are not taken), by id.
    static std::map<int, DiscoveryType> CheckNewUnlock();
    // Sets the flag of an item the kind's map holds and saves the map; other ids change nothing.
    static void Save(DiscoveryType kind, int id, bool isGot);
    // Reads both maps; every item of the book gets its place (a new item starts unpaid).
    static void Load();
    // Deletes both files and forgets the collection.
    static void Clear();
    static bool IsLoaded();
    // The kind's map (loaded when needed).
    static const DiscoveryMap& Collection(DiscoveryType kind);

    // ---- the dialog ----
    void Awake() override;
    void OnDestroy() override;
    void Show() override;
    void RefreshDisplay() override;
    void SetRefreshAction(std::function<void()> action) { m_refreshAction = std::move(action); }
    void On_ClickTag(int index);
    DiscoveryType SelectedKind() const { return m_selected; }

    const char* TypeName() const override { return "DiscoveryDialog"; }

private:
    void Collect(DiscoveryType kind, int id, int coins);

    DiscoveryType m_selected = DiscoveryType::Element;
    std::function<void()> m_refreshAction;
    std::vector<std::pair<engine::Ref<engine::Button>, int>> m_tagClicks;
};
