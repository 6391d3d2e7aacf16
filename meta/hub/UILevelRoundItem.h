// One stop on the main page's level path: a round frame with the level number. The current stop takes
// the boss frame and shows its boss button on every tenth level, else the plain current frame; the
// stops ahead take the secondary frame and mark the boss levels among them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

class UILevelRoundItem : public engine::Component {
public:
    static constexpr int BossEvery = 10;

    // ---- template-set ----
    engine::Ref<engine::Image> m_frame;
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::GameObject> m_bossBtnObj;  // the current boss level's badge
    engine::Ref<engine::GameObject> m_bossMark;    // a boss level further along the path
    std::string m_currentSprite;
    std::string m_bossSprite;
    std::string m_secondarySprite;

    static bool IsBossLevel(int level) { return level > 0 && level % BossEvery == 0; }

    void Init(int level, bool isCurrent);
    int Level() const { return m_level; }
    bool IsCurrent() const { return m_isCurrent; }

    const char* TypeName() const override { return "UILevelRoundItem"; }

private:
    int m_level = 0;
    bool m_isCurrent = false;
};
