/*
 * Dresses one stop of the level path: Init stores the level and picks the frame, badge and mark
 * from it and isCurrent.
 */
#include "meta/hub/UILevelRoundItem.h"

using namespace engine;

void UILevelRoundItem::Init(int level, bool isCurrent) {
    m_level = level;
    m_isCurrent = isCurrent;
    const bool boss = IsBossLevel(level);
    if (engine::Text* t = m_levelText.Get()) t->SetText(std::to_string(level));
    // Level 20 takes the boss frame when current, but ahead it takes the secondary frame and the
    // mark.
    const std::string& sprite = isCurrent ? (boss ? m_bossSprite : m_currentSprite) : m_secondarySprite;
    if (GameObject* button = m_bossBtnObj.Get()) button->SetActive(isCurrent && boss);
    if (GameObject* mark = m_bossMark.Get()) mark->SetActive(!isCurrent && boss);
    if (Image* frame = m_frame.Get(); frame && !sprite.empty()) {
        frame->SetSprite(sprite);
        frame->SetNativeSize();
    }
}
