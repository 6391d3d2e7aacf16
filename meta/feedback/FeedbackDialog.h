// The feedback form (template "FeedbackDialog"), opened from the settings dialog: one to five stars,
// a comment, and a send button that posts both, with a few facts about the device, to the feedback
// server. The first feedback sent in a week pays 100 coins; while that reward is due the send button
// shows it. The comment is sent and never logged.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "services/feedback/FeedbackForm.h"
#include "ui/UIDialog.h"

#include <array>
#include <string>

class FeedbackDialog : public UIDialog {
public:
    static constexpr std::string_view TemplateName = "FeedbackDialog";
    static constexpr const char* LogModule = "FeedbackDialog";
    static constexpr float TipSeconds = 2.f;

    // ---- template-set ----
    engine::Ref<engine::InputField> m_inputField;
    engine::Ref<engine::Image> m_star0, m_star1, m_star2, m_star3, m_star4;  // the lit stars
    engine::Ref<engine::Button> m_starBtn0, m_starBtn1, m_starBtn2, m_starBtn3, m_starBtn4;
    engine::Color m_sentColor{0.84f, 0.95f, 0.86f, 1.f};
    engine::Ref<engine::Image> m_msgImage;
    engine::Ref<engine::Button> m_sendBtn;
    engine::Ref<engine::Button> m_sendRewardBtn;
    engine::Ref<engine::GameObject> m_sentText;
    engine::Ref<engine::GameObject> m_rewards;
    engine::Ref<engine::Text> m_rewardCoinText;

    int m_rating = 0;
    bool m_sending = false;

    // Pops the form up from its template (Popup shows it); null when it cannot be made.
    static FeedbackDialog* Open();

    void Show() override;
    using UIDialog::Show;
    void On_ClickStar0() { SetRating(1); }
    void On_ClickStar1() { SetRating(2); }
    void On_ClickStar2() { SetRating(3); }
    void On_ClickStar3() { SetRating(4); }
    void On_ClickStar4() { SetRating(5); }
    void On_ClickSend();
    void OnInputSubmit(const std::string&) {}
    void OnInputValueChanged(const std::string&) {}

    // Whether the weekly reward is due now: never paid, or paid more than seven days ago.
    static bool IsRewardDue();
    // The form as it would be sent now, with this comment and rating.
    static FeedbackForm MakeForm(int rating, const std::string& comment);

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "FeedbackDialog"; }

private:
    void SetRating(int rating);
    void DrawStars();
    // The post's outcome, back on the main loop; the dialog may be gone by then.
    static void OnSent(engine::Ref<FeedbackDialog> dialog, bool success, bool rewardDue);

    struct Binding {
        engine::Ref<engine::Button> button;
        int id = 0;
    };
    std::vector<Binding> m_bindings;
};
