/*
 * Collects a star rating and a comment, posts them, and pays coins when enough time has passed
 * since the last payment. Show lays the form out for the reward or the plain case, and SetRating
 * drives both the stars and whether sending is possible. On_ClickSend checks the input, notes
 * whether a reward is due and hands the form to the poster. The answer arrives in OnSent, which
 * may outlive the dialog and so reaches it only through a reference.
 */
#include "meta/feedback/FeedbackDialog.h"

#include "config/LocManager.h"
#include "meta/MetaText.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "services/feedback/FeedbackPoster.h"
#include "services/feedback/FeedbackSettings.h"
#include "shell/BuildSystemConfig.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GameConst.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/Timer.h"
#include "ui/MessageTips.h"
#include "ui/UIText.h"

using namespace engine;

namespace {

void FeedbackTip(enLanguage id) { MessageTips::Show(LocManager::t(id), Color{1.f, 1.f, 1.f, 1.f}, 200.f, FeedbackDialog::TipSeconds); }

}  // namespace

// Gives null when the template can't be created or lacks this component, so callers must check the
// result.
FeedbackDialog* FeedbackDialog::Open() {
    GameObject* go = CreateFromPrefab(TemplateName, true);
    auto* dialog = go ? go->GetComponent<FeedbackDialog>() : nullptr;
    if (dialog) dialog->Popup();
    return dialog;
}

void FeedbackDialog::Awake() {
    UIDialog::Awake();
    // Bindings that are already held mean the buttons are wired; adding them again would run each
    // click twice.
    if (!m_bindings.empty()) return;
    auto bind = [this](Button* b, std::function<void()> f) {
        if (b) m_bindings.push_back({Ref<Button>(b), b->onClick.Add(std::move(f))});
    };
    const std::array<Button*, 5> stars{m_starBtn0.Get(), m_starBtn1.Get(), m_starBtn2.Get(), m_starBtn3.Get(),
                                       m_starBtn4.Get()};
    for (int i = 0; i < 5; ++i) {
        // The star's index is captured by value and is one less than its rating: the button at
        // index 2 sets 3.
        bind(stars[static_cast<size_t>(i)], [this, i] {
            AudioManager::Click();
            SetRating(i + 1);
        });
    }
    bind(m_sendBtn.Get(), [this] { On_ClickSend(); });
    bind(m_sendRewardBtn.Get(), [this] { On_ClickSend(); });
}

void FeedbackDialog::OnDestroy() {
    for (Binding& b : m_bindings) {
        if (Button* button = b.button.Get()) button->onClick.Remove(b.id);
    }
    m_bindings.clear();
    UIDialog::OnDestroy();
}

// An invalid stored time counts as due. A stored time later than now, as after the clock was set
// back, doesn't.
bool FeedbackDialog::IsRewardDue() {
    const nrbf::DateTime last = Timer::Get(enTimer::FeedbackTime);
    if (!Timer::IsValid(last)) return true;
    // The first factor is widened to 64 bits so that the whole product is computed that way; a
    // span of days in ticks is far too large for 32 bits.
    const int64_t week = static_cast<int64_t>(GameConst::FeedbackRewardDays) * 86400 * nrbf::DateTime::kTicksPerSecond;
    // Strictly less: at exactly the full span the reward isn't due yet, one tick later it is.
    return last.Ticks() + week < Timer::Now().Ticks();
}

void FeedbackDialog::Show() {
    UIDialog::Show();
    MetaText::Title(*this, enLanguage::KEY_FEEDBACK);
    if (Image* img = m_msgImage.Get()) img->SetColor(Color{1.f, 1.f, 1.f, 1.f});
    if (engine::Text* t = m_text.Get()) {
        t->SetText(LocManager::t(enLanguage::KEY_WELCOME_FEEDBACK));
        UIText::TagLanguage(*t);
    }
    if (InputField* field = m_inputField.Get()) {
        // The placeholder needn't be a text; if it is something else, the hint is left out.
        if (auto* placeholder = dynamic_cast<engine::Text*>(field->placeholder())) {
            placeholder->SetText(LocManager::t(enLanguage::KEY_FEEDBACK_HINT));
            UIText::TagLanguage(*placeholder);
        }
    }
    // Read once, so that the two send buttons and the reward display agree: exactly one of the
    // buttons is switched on.
    const bool due = IsRewardDue();
    if (GameObject* sent = m_sentText.Get()) sent->SetActive(false);
    if (Button* b = m_sendBtn.Get()) b->gameObject().SetActive(!due);
    if (Button* b = m_sendRewardBtn.Get()) b->gameObject().SetActive(due);
    if (GameObject* r = m_rewards.Get()) r->SetActive(due);
    if (engine::Text* coins = m_rewardCoinText.Get()) coins->SetText(std::to_string(GameConst::FeedbackRewardCoins));
    for (Button* b : {m_sendBtn.Get(), m_sendRewardBtn.Get()}) {
        if (!b) continue;
        if (engine::Text* label = b->gameObject().GetComponentInChildren<engine::Text>(true)) {
            // Only a text object with this name gets the caption, so another text found first in
            // the button keeps its own.
            if (label->gameObject().name() == "Label") {
                label->SetText(LocManager::T(enLanguage::KEY_FEEDBACK_SEND));
                UIText::TagLanguage(*label);
            }
        }
    }
    if (GameObject* sent = m_sentText.Get()) {
        if (auto* label = sent->GetComponent<engine::Text>()) {
            label->SetText(LocManager::T(enLanguage::KEY_FEEDBACK_SENT));
            UIText::TagLanguage(*label);
        }
    }
    // Puts out the stars left from an earlier showing and disables sending until one is tapped.
    SetRating(0);
}

void FeedbackDialog::SetRating(int rating) {
    m_rating = std::clamp(rating, 0, 5);
    DrawStars();
}

// A rating of 3 lights the stars at index 0, 1 and 2. Both send buttons follow the rating, though
// only one of them is visible.
void FeedbackDialog::DrawStars() {
    const std::array<Image*, 5> lit{m_star0.Get(), m_star1.Get(), m_star2.Get(), m_star3.Get(), m_star4.Get()};
    for (int i = 0; i < 5; ++i) {
        if (Image* star = lit[static_cast<size_t>(i)]) star->gameObject().SetActive(i < m_rating);
    }
    for (Button* b : {m_sendBtn.Get(), m_sendRewardBtn.Get()}) {
        if (b) b->SetInteractable(m_rating > 0);
    }
}

FeedbackForm FeedbackDialog::MakeForm(int rating, const std::string& comment) {
    FeedbackForm form;
    form.lang = FeedbackForm::LanguageField(LocManager::Instance().GetCurLangStr());
    form.rate = rating;
    form.comment = comment;
    form.ticketid = LocalSettings::TicketId();
    form.os = DeviceFacts::OsDescription();
    form.model = DeviceFacts::Model();
    form.package = BuildSystemConfig::AppId();
    form.version = std::string(BuildSystemConfig::BUILD_VERSION);
    return form;
}

// A send runs only when none is under way, a star is chosen and the comment isn't empty. Each
// refusal but the first shows a tip and leaves the form open with its input.
void FeedbackDialog::On_ClickSend() {
    if (m_sending) return;
    AudioManager::Click();
    if (m_rating <= 0) {
        FeedbackTip(enLanguage::KEY_FEEDBACK_RATE);
        return;
    }
    const std::string comment = m_inputField ? m_inputField->text() : std::string();
    if (comment.empty()) {
        FeedbackTip(enLanguage::KEY_FEEDBACK_TOOSHORT);
        return;
    }
    // Set before the post, so that further taps are ignored until OnSent clears it.
    m_sending = true;
    // Fixed at the moment of sending: a span that runs out while the answer is awaited doesn't
    // turn a plain send into a paid one.
    const bool rewardDue = IsRewardDue();
    DebugLog::Log("sending feedback rated " + std::to_string(m_rating), LogModule);
    FeedbackPoster::Post(FeedbackSettings::Current().EndpointUrl(), MakeForm(m_rating, comment).Encode(),
                         [dialog = Ref<FeedbackDialog>(this), rewardDue](bool ok) { OnSent(dialog, ok, rewardDue); });
}

// Works without a dialog too: the tips and the payment don't need it, and each step that touches
// the form checks for it.
void FeedbackDialog::OnSent(Ref<FeedbackDialog> dialog, bool success, bool rewardDue) {
    FeedbackDialog* d = dialog.Get();
    if (!success) {
        FeedbackTip(enLanguage::KEY_FEEDBACK_FAILED);
        // Lets the player send again; rating and comment are still in place and no reward time is
        // stored.
        if (d) d->m_sending = false;
        return;
    }
    if (d) {
        if (Button* b = d->m_sendBtn.Get()) b->gameObject().SetActive(false);
        if (Button* b = d->m_sendRewardBtn.Get()) b->gameObject().SetActive(false);
        if (GameObject* sent = d->m_sentText.Get()) sent->SetActive(true);
        if (Image* img = d->m_msgImage.Get()) img->SetColor(d->m_sentColor);
        d->m_sending = false;
    }
    FeedbackTip(enLanguage::KEY_FEEDBACK_RECEIVED);
    // The reward is the player's once the server has the feedback, even if the form was closed meanwhile.
    if (rewardDue && IsRewardDue()) {
        // Due was asked twice: at sending, and again now, because another send may have been paid
        // in the meantime. Storing the time below closes the reward for the next span.
        DataManager& data = DataManager::Instance();
        PlayerProfile& profile = data.GetProfile();
        profile.coins += GameConst::FeedbackRewardCoins;
        data.SaveProfile(profile);
        // Raised after the coins are added and saved, so listeners that read the profile find the
        // new total.
        EventBus::ProfileChange.Invoke();
        AudioManager::CollectCoin();
        Timer::Save(enTimer::FeedbackTime, Timer::Now());
        DebugLog::Log("feedback reward paid", LogModule);
        if (d) {
            if (GameObject* r = d->m_rewards.Get()) r->SetActive(false);
        }
    }
    // A form that was hidden while the answer was on its way isn't closed a second time.
    if (d && d->gameObject().activeInHierarchy()) d->Close();
}
