/*
 * Runs the hub's star match entry: whether it shows, what its label says, and which dialog
 * template a tap or the first-time popup opens. RefreshDisplay reads the match afresh through
 * StarMatchDialog's static queries, so the entry holds no copy that could go stale. CheckPopup has
 * to run before Popup, because it sets the m_hasPopup flag that Popup tests. Popup passes through
 * the name dialog if the account has no display name, then StartPopup opens the introduction.
 * Whichever way that goes, the caller's callback is run directly or handed on to a dialog's close
 * callback.
 */
#include "meta/starmatch/StarMatchEntry.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "meta/MetaText.h"
#include "meta/NickNameDialog.h"
#include "meta/starmatch/StarMatchAccount.h"
#include "meta/starmatch/StarMatchDialog.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/GameConst.h"
#include "shell/UIConst.h"
#include "shell/managers/Timer.h"
#include "ui/UISound.h"

#include <utility>

using namespace engine;

namespace {

// Gives null both when the template can't be created and when it lacks the component, so callers
// need a single check.
StarMatchDialog* OpenDialog(std::string_view name) {
    GameObject* go = UIPage::CreateFromPrefab(name, true);
    StarMatchDialog* dialog = go ? go->GetComponent<StarMatchDialog>() : nullptr;
    if (!dialog) DebugLog::LogError("no star match dialog in " + std::string(name), StarMatchDialog::LogModule);
    return dialog;
}

// The introduction, or its offline view when the match could not start from it.
StarMatchDialog* OpenSimpleDialog() {
    StarMatchDialog* dialog = OpenDialog(UIConst::StarMatchSimpleDialog);
    if (!dialog) return nullptr;
    dialog->Popup();
    // Comes after Popup, so the offline view has the last word over what opening the dialog
    // displayed.
    if (!StarMatchAccount::CanStart()) dialog->NoInternet();
    return dialog;
}

}  // namespace

// The player id in front gives each profile its own mark; a profile without an id uses the bare
// suffix.
std::string StarMatchEntry::PopupPreferenceKey() {
    const PlayerProfile& profile = DataManager::Instance().GetProfile();
    return profile.playerId.value_or(std::string()) + std::string(LocalSettings::KEY_STAR_MATCH_TIP);
}

bool StarMatchEntry::IsOpen() { return DataManager::Instance().GetProfile().level >= GameConst::StarMatchOpenLevel; }

void StarMatchEntry::Awake() {
    m_timeCountDown = true;
    // A non-zero m_clickListener means the handler is already attached, so a second Awake adds no
    // second one. The handler holds a Ref and tests it before use.
    if (Button* b = m_button.Get(); b && !m_clickListener) {
        Ref<StarMatchEntry> self(this);
        m_clickListener = b->onClick.Add([self] {
            if (self) self->On_Click();
        });
    }
}

void StarMatchEntry::OnDestroy() {
    if (Button* b = m_button.Get(); b && m_clickListener) b->onClick.Remove(m_clickListener);
    m_clickListener = 0;
    ChestEntry::OnDestroy();
}

void StarMatchEntry::RefreshDisplay() {
    if (!IsOpen()) {
        gameObject().SetActive(false);
        return;
    }
    // The hub refreshes its entries when it comes back from a level: the one that opened shows up.
    if (!gameObject().activeSelf()) {
        // The refresh set off here finds the object active and goes on to the labels; returning
        // avoids doing them twice.
        gameObject().SetActive(true);  // its enabling refreshes it
        return;
    }
    const bool inMatch = StarMatchDialog::IsInMatch();
    const bool claimable = StarMatchDialog::IsClaimable();
    if (GameObject* warning = m_warningObj.Get()) warning->SetActive(!inMatch);
    if (GameObject* get = m_getObj.Get()) get->SetActive(claimable);
    if (engine::Text* label = m_text.Get()) {
        label->gameObject().SetActive(!claimable);
        if (StarMatchDialog::IsMatchOngoing()) {
            const int64_t left = Timer::Get(enTimer::StarMatchEndTime).Ticks() - Timer::Now().Ticks();
            MetaText::Line(m_text, Timer::DurationToString(nrbf::TimeSpan{left}));
        } else {
            MetaText::Caption(m_text, enLanguage::KEY_STAR_MATCH);
        }
    }
}

// An unset preference reads as 0, meaning the introduction has not been shown yet.
bool StarMatchEntry::CheckPopup() {
    m_hasPopup = IsOpen() && PrefStore::Instance().GetInt(PopupPreferenceKey(), 0) == 0;
    return m_hasPopup;
}

void StarMatchEntry::Popup(std::function<void()> callback) {
    if (!m_hasPopup) {
        // With nothing to show the callback still runs, so whoever waits for this popup can go on.
        if (callback) callback();
        return;
    }
    // CreateMatch does nothing for an account without an id, so one is ensured before the
    // introduction can offer a start.
    StarMatchAccount::EnsureId();
    const AccountInfo& account = DataManager::Instance().GetAccountInfo();
    if (account.displayName && !account.displayName->empty()) {
        StartPopup(std::move(callback));
        return;
    }
    GameObject* go = UIPage::CreateFromPrefab(UIConst::NickNameDialog, true);
    auto* nick = go ? go->GetComponent<NickNameDialog>() : nullptr;
    if (!nick) {
        // A missing name dialog does not hold up the introduction.
        StartPopup(std::move(callback));
        return;
    }
    Ref<StarMatchEntry> self(this);
    // The entry may be gone by the time the name dialog closes; the callback then runs without the
    // introduction.
    nick->SetCloseCallback([self, callback] {
        // The dialog names the account in memory only; the match and the team pages read it next run.
        DataManager& data = DataManager::Instance();
        data.SaveAccountInfo(data.GetAccountInfo());
        if (self) {
            self->StartPopup(callback);
        } else if (callback) {
            callback();
        }
    });
    nick->Show(true, {});
}

void StarMatchEntry::StartPopup(std::function<void()> callback) {
    // Written before the dialog opens, so the introduction counts as shown however the player
    // leaves it.
    PrefStore::Instance().SetInt(PopupPreferenceKey(), 1);
    m_hasPopup = false;
    StarMatchDialog* dialog = OpenSimpleDialog();
    if (!dialog) {
        if (callback) callback();
        return;
    }
    Ref<StarMatchEntry> self(this);
    // The player may have started a match in the dialog, so the warning and label are worked out
    // again.
    dialog->SetCloseCallback([self, callback] {
        if (self) self->RefreshDisplay();
        if (callback) callback();
    });
}

void StarMatchEntry::On_Click() {
    ChestEntry::On_Click();
    StarMatchAccount::EnsureId();
    StarMatchDialog* dialog = nullptr;
    // This test comes before IsInMatch: when it fails, even a player with a match gets the offline
    // view.
    if (StarMatchAccount::CanStart()) {
        if (StarMatchDialog::IsInMatch()) {
            dialog = OpenDialog(UIConst::StarMatchDialog);
            if (dialog) dialog->Popup();
        } else {
            dialog = OpenDialog(UIConst::StarMatchSimpleDialog);
            if (dialog) dialog->Popup();
        }
    } else {
        dialog = OpenSimpleDialog();
    }
    if (dialog) {
        Ref<StarMatchEntry> self(this);
        dialog->SetCloseCallback([self] {
            if (self) self->RefreshDisplay();
        });
    }
}
