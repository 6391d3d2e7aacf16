// One row of the star match ranking: place, name, stars and the chest that place pays. The player's own
// row stands out and its chest opens once the match is over.
#pragma once

#include "config/ConfigItems.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/StarMatchRecord.h"

#include <optional>

class StarMatchDialog;

class StarMatchUIItem : public engine::Component {
public:
    static constexpr const char* OwnBackground = "Sprite/ui2/listbg10";
    static constexpr const char* OtherBackground = "Sprite/ui2/listbg11";

    // ---- template-set ----
    engine::Ref<engine::Image> m_bg;
    engine::Ref<engine::Image> m_rankIcon;
    engine::Ref<engine::Text> m_rankText;
    engine::Ref<engine::Text> m_nameText;
    engine::Ref<engine::Image> m_chestIcon;
    engine::Ref<engine::Text> m_starsText;
    engine::Ref<engine::Button> m_chestBtn;       // over the chest icon
    engine::Ref<engine::GameObject> m_claimMark;  // "tap me" on the own chest while claimable

    // ---- run-time ----
    engine::Ref<StarMatchDialog> m_dialog;
    int m_position = 0;
    StarMatchRecord m_record;
    bool m_isMine = false;
    std::optional<ChestPoolItem> m_chestRow;

    void SetData(StarMatchDialog* dialog, int position, const StarMatchRecord& record);
    void RefreshDisplay();
    void OnClickChest();

    // The rank badge of a place: gold, silver, bronze, then one for the rest.
    static const char* RankIcon(int position);
    int ChestId() const;

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "StarMatchUIItem"; }

private:
    int m_chestListener = 0;
};
