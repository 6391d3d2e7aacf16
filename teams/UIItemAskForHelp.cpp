/*
 * Shows one help request from a shared chat record and passes a press on the help button to the
 * chat view. SetData stores the record and calls RefreshDisplay, which works out whether help can
 * be given and derives the button, bar position and animations from that and the count. The row
 * never changes the record itself.
 */
#include "teams/UIItemAskForHelp.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "shell/GameConst.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamChatView.h"
#include "teams/TeamCommon.h"
#include "ui/MessageTips.h"

using namespace engine;

void UIItemAskForHelp::Awake() {
    Team::OnClick(m_helpBtn, this, &UIItemAskForHelp::On_ClickHelp);
    Team::OnClick(m_button, this, &UIItemAskForHelp::On_Click);
    // The template's position is saved once, because RefreshDisplay later moves the bar. Until it
    // is known the bar is left where it is.
    if (Transform* bar = m_barRoot.Get()) {
        m_barPos = bar->localPosition();
        m_barPosKnown = true;
    }
}

int UIItemAskForHelp::Count() const { return m_data && m_data->content ? m_data->content->count : 0; }

void UIItemAskForHelp::SetData(TeamChatView* view, std::shared_ptr<ChatRecord> data, bool self) {
    m_view = view;
    m_data = std::move(data);
    m_self = self;
    RefreshDisplay();
}

void UIItemAskForHelp::RefreshDisplay() {
    if (!m_data) return;
    const int count = Count();
    // Cached for On_ClickHelp, so a change to the record takes effect only after another refresh.
    m_enableHelp = !m_self && !m_data->helped && count < GameConst::TeamHelpAskMax;
    const size_t look = m_self ? 0 : 1;
    if (Image* bubble = m_bubble.Get(); bubble && look < m_bubbleColors.size()) bubble->SetColor(m_bubbleColors[look]);
    if (Image* bg = m_barBg.Get(); bg && look < m_barBgColors.size()) bg->SetColor(m_barBgColors[look]);
    Team::SetLine(m_nameText, m_data->username.value_or(""));
    Team::SetLine(m_askText, LocManager::t(enLanguage::KEY_ASKS_FOR_LIVES));
    Team::SetLine(m_countText, std::to_string(count) + " / " + std::to_string(GameConst::TeamHelpAskMax));

    // Rows can be refreshed in mid-animation; the old tween must stop or two would drive the same
    // scale.
    m_heartTween.Kill();
    if (Transform* heart = m_heart.Get()) {
        // Only the height starts small, so the heart pops vertically.
        heart->SetLocalScale({1.f, 0.6f, 1.f});
        m_heartTween = heart->DOScale(1.f, PopSeconds).SetEase(Ease::OutBack, Overshoot);
    }
    m_barTween.Kill();
    if (Image* bar = m_bar.Get()) {
        // The casts matter: with a maximum of 5, a count of 2 gives 0.4, where integer division
        // would give 0.
        const float to = static_cast<float>(count) / static_cast<float>(GameConst::TeamHelpAskMax);
        // The tween's callbacks hold a Ref and test it, so they do nothing once the image is gone.
        Ref<Image> ref(bar);
        m_barTween = DOTween::To([ref] { return ref ? ref->fillAmount() : 0.f; },
                                 [ref](float v) {
                                     if (Image* b = ref.Get()) b->SetFillAmount(v);
                                 },
                                 to, PopSeconds)
                         .SetEase(Ease::OutBack, Overshoot);
        m_barTween.SetTarget(*bar);
    }
    if (Transform* barRoot = m_barRoot.Get(); barRoot && m_barPosKnown) {
        // Without the button only x goes to 0; y and z keep the saved values.
        barRoot->SetLocalPosition(m_enableHelp ? m_barPos : Vector3{0.f, m_barPos.y, m_barPos.z});
    }
    if (Button* help = m_helpBtn.Get()) help->gameObject().SetActive(m_enableHelp);
    if (UIOnOff* look2 = m_helpOnOff.Get()) look2->SetState(m_enableHelp);
}

void UIItemAskForHelp::On_ClickHelp() {
    if (!m_enableHelp) {
        MessageTips::Show(LocManager::t(enLanguage::KEY_HELPED_REQUEST), Color::White(), 0.f, 2.f);
        return;
    }
    if (TeamChatView* view = m_view.Get()) view->GiveHelp(*this);
}

void UIItemAskForHelp::On_Click() { AudioManager::Click(); }
