/*
 * Shows the team chat from the cached records and sends the player's messages, help requests and
 * help. While enabled, the view listens to the event bus: account and team events redraw the
 * header, and the clock tick updates the network mark and the help countdown. The list is rebuilt
 * by a coroutine that sorts the cache, drops what the player should not see and appends one pooled
 * row per remaining record. Outgoing actions go to the team service and add no row here.
 */
#include "teams/TeamChatView.h"

#include "config/LocManager.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "meta/NickNameDialog.h"
#include "persistence/DataManager.h"
#include "persistence/GroupEvent.h"
#include "persistence/TeamLocalSettings.h"
#include "shell/ClassExt.h"
#include "shell/EventBus.h"
#include "shell/GameConst.h"
#include "shell/enGameProps.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/Timer.h"
#include "teams/TeamCommon.h"
#include "teams/TeamService.h"
#include "teams/UIItemAskForHelp.h"
#include "teams/UIItemChatBubble.h"
#include "teams/UIItemJoinInfo.h"
#include "ui/MessageTips.h"

#include <algorithm>

using namespace engine;

namespace {

// Strips spaces, tabs and line breaks at both ends: "  hi \n" gives begin 2 and end 4, so "hi".
// Text of nothing but blanks gives an empty string. Bytes of multi-byte UTF-8 characters are never
// stripped.
std::string Trimmed(const std::string& text) {
    const auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t begin = 0, end = text.size();
    while (begin < end && space(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && space(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// A record without a sender cannot be matched to the list and counts as not blocked.
bool IsBlocked(const std::string& senderId) {
    if (senderId.empty()) return false;
    const BlackList& list = DataManager::Instance().GetBlackList();
    return std::find(list.begin(), list.end(), senderId) != list.end();
}

}  // namespace

void TeamChatView::Awake() {
    m_objPool = &GameObjPool::Create(&transform());
    m_filterJoinInfo = TeamLocalSettings::FilterJoinInfo();
    Team::OnClick(m_btnAskForHelp, this, &TeamChatView::On_ClickAskForHelp);
    Team::OnClick(m_btnChat, this, &TeamChatView::On_ClickChat);
    Team::OnClick(m_btnSend, this, &TeamChatView::On_ChatInputSubmit);
    Team::OnClick(m_btnFilter, this, &TeamChatView::On_ClickFilter);
    Team::OnClick(m_btnEditName, this, &TeamChatView::On_ClickEditName);
    if (InputField* field = m_chatInput.Get()) {
        field->onSubmit.Add([self = Ref<TeamChatView>(this)](const std::string&) {
            if (self) self->On_ChatInputSubmit();
        });
    }
}

// The two branches must name the same handlers, or a disabled view would go on receiving an event.
void TeamChatView::Subscribe(bool on) {
    if (on) {
        EventBus::ChatSocket.Add(this, &TeamChatView::On_ChatSocket);
        EventBus::AccountInfo.Add(this, &TeamChatView::On_AccountInfo);
        EventBus::GroupInfo.Add(this, &TeamChatView::On_GroupInfo);
        EventBus::ChatMessage.Add(this, &TeamChatView::On_ChatMessage);
        EventBus::TimeTick.Add(this, &TeamChatView::On_TimeTick);
    } else {
        EventBus::ChatSocket.Remove(this, &TeamChatView::On_ChatSocket);
        EventBus::AccountInfo.Remove(this, &TeamChatView::On_AccountInfo);
        EventBus::GroupInfo.Remove(this, &TeamChatView::On_GroupInfo);
        EventBus::ChatMessage.Remove(this, &TeamChatView::On_ChatMessage);
        EventBus::TimeTick.Remove(this, &TeamChatView::On_TimeTick);
    }
}

void TeamChatView::OnEnable() {
    Subscribe(true);
    RefreshInfo();
    RefreshChatList();
}

void TeamChatView::OnDisable() {
    Subscribe(false);
    // The rebuild's coroutine ended with the view; a flag left set would keep every later rebuild out.
    m_refreshing = false;
}

void TeamChatView::RefreshInfo() {
    DataManager& data = DataManager::Instance();
    const GroupInfo& team = data.GetGroupInfo();
    Team::SetLine(m_teamName, team.name.value_or(""));
    Team::SetBadge(m_teamBadge, team.badge);
    Team::SetLine(m_playerName, data.GetAccountInfo().username.value_or(""));
    if (UIOnOff* filter = m_filter.Get()) filter->SetState(m_filterJoinInfo);
    // The handler ignores its argument, so an empty time will do; calling it here fills the
    // network mark and countdown without waiting for the next tick.
    On_TimeTick({});
}

void TeamChatView::On_TimeTick(std::chrono::system_clock::time_point) {
    if (UIOnOff* net = m_netState.Get()) net->SetState(Device::HasInternet());
    RefreshAskForHelpTime();
}

// A timer that was never set is Zero, far in the past, so nothing waits. Otherwise the remaining
// ticks are rounded up to seconds: 1.2 s is 12,000,000 ticks, plus 9,999,999 and divided by
// 10,000,000 gives 2.
void TeamChatView::RefreshAskForHelpTime() {
    const nrbf::DateTime expire = Timer::Get(enTimer::AskForHelpExpire);
    const int64_t left = expire.Ticks() - Timer::Now().Ticks();
    const bool waiting = left > 0;
    for (UIOnOff* look : {m_wait.Get(), m_wait2.Get()}) {
        if (look) look->SetState(waiting);
    }
    if (Button* ask = m_btnAskForHelp.Get()) ask->SetInteractable(!waiting);
    if (waiting) {
        // Whole seconds still to wait, rounded up, so the clock never shows 00:00:00 while waiting.
        const int64_t seconds = (left + nrbf::DateTime::kTicksPerSecond - 1) / nrbf::DateTime::kTicksPerSecond;
        Team::SetLine(m_askForHelpWaitTime, ClassExt::ToTimeClock(seconds, true));
    }
}

void TeamChatView::ReturnRows() {
    for (auto& row : m_rows) {
        if (GameObject* go = row.Get(); go && m_objPool) m_objPool->Return(*go);
    }
    m_rows.clear();
}

void TeamChatView::RefreshChatList() {
    if (m_refreshing) return;
    ReturnRows();
    // Set before the coroutine starts and cleared at its end, so two rebuilds cannot append to
    // m_rows at once.
    m_refreshing = true;
    StartCoroutine(RefreshTask());
}

Coroutine TeamChatView::RefreshTask() {
    // The shared pointers are copied out, which leaves the cache in its own order and keeps the
    // records alive during the rebuild.
    auto& cache = DataManager::Instance().GetTeamChatCache();
    std::vector<std::shared_ptr<ChatRecord>> records;
    if (cache.list) {
        for (const auto& r : *cache.list) {
            if (r) records.push_back(r);
        }
    }
    // Oldest first; records with equal times keep their cache order.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return a->updateTime.Ticks() < b->updateTime.Ticks();
    });
    const int64_t joined = Timer::Get(enTimer::JoinTeamTime).Ticks();
    const std::string me = Team::MyId();
    for (const auto& r : records) {
        // Records up to and including the moment of joining are hidden, so a new member does not
        // see earlier talk.
        if (r->deleted || r->updateTime.Ticks() <= joined) continue;
        AppendChatRecord(r, me);
    }
    // Judged by the rows, not the records, since AppendChatRecord may refuse every one of them.
    if (GameObject* empty = m_empty.Get()) empty->SetActive(m_rows.empty());
    co_await Wait::Frame{};
    if (ScrollRect* scroll = m_scroll.Get()) scroll->SetVerticalNormalizedPosition(0.f);
    m_refreshing = false;
}

// Returns null and adds nothing for a blocked sender, an unknown event code, chat without content,
// content that is neither chat nor a help request, or a membership notice while the filter is on.
// The sender check comes first and so covers notices too.
GameObject* TeamChatView::AppendChatRecord(std::shared_ptr<ChatRecord> record, const std::string& myId) {
    if (!record || !m_objPool) return nullptr;
    const std::string sender = record->senderId.value_or("");
    if (IsBlocked(sender)) return nullptr;
    // Without the test for an empty id, a record with no sender would pass for the player's own.
    const bool self = !myId.empty() && sender == myId;
    std::string templateName;
    switch (static_cast<GroupEvent>(record->code)) {
        case GroupEvent::Chat:
        case GroupEvent::ChatUpdate:
            if (!record->content) return nullptr;
            if (record->content->act == ChatContent::Act::Chat) {
                templateName = self ? m_selfChatPrefab : m_otherChatPrefab;
            } else if (record->content->act == ChatContent::Act::AskForHelp) {
                templateName = m_helpPrefab;
            } else {
                return nullptr;
            }
            break;
        case GroupEvent::Join:
        case GroupEvent::Added:
        case GroupEvent::Left:
        case GroupEvent::Kicked:
            if (m_filterJoinInfo) return nullptr;
            templateName = m_joinInfoPrefab;
            break;
        default:
            return nullptr;
    }
    Transform* parent = m_content ? m_content.Get() : &transform();
    GameObject* go = m_objPool->Request(templateName, parent);
    if (!go) return nullptr;
    // The row is not yet in m_rows, so the size is its index: with three rows shown it gets index
    // 3.
    go->transform().SetSiblingIndex(static_cast<int>(m_rows.size()));
    go->SetActive(true);
    if (auto* help = go->GetComponent<UIItemAskForHelp>()) {
        help->SetData(this, record, self);
    } else if (auto* bubble = go->GetComponent<UIItemChatBubble>()) {
        bubble->SetData(this, record);
    } else if (auto* notice = go->GetComponent<UIItemJoinInfo>()) {
        notice->SetData(this, record);
    }
    m_rows.emplace_back(go);
    if (GameObject* empty = m_empty.Get()) empty->SetActive(false);
    return go;
}

// Changes a help request in place, found by messageId, without rebuilding the list. The row keeps
// its m_self flag because the author stays the same.
void TeamChatView::UpdateChatRecord(std::shared_ptr<ChatRecord> record) {
    if (!record || !record->content || record->content->act != ChatContent::Act::AskForHelp) return;
    for (auto& row : m_rows) {
        GameObject* go = row.Get();
        auto* help = go ? go->GetComponent<UIItemAskForHelp>() : nullptr;
        if (help && help->m_data && help->m_data->messageId == record->messageId) {
            help->SetData(this, record, help->m_self);
        }
    }
}

void TeamChatView::On_ClickFilter() {
    AudioManager::Click();
    m_filterJoinInfo = !m_filterJoinInfo;
    TeamLocalSettings::SetFilterJoinInfo(m_filterJoinInfo);
    if (UIOnOff* filter = m_filter.Get()) filter->SetState(m_filterJoinInfo);
    // Notices are filtered while rows are appended, so the switch shows only after a rebuild.
    RefreshChatList();
}

void TeamChatView::On_ClickEditName() {
    AudioManager::Click();
    if (GameObject* go = UIPage::CreateFromPrefab(UIConst::NickNameDialog, true)) {
        if (auto* nick = go->GetComponent<NickNameDialog>()) {
            nick->Show(true, [self = Ref<TeamChatView>(this)] {
                if (self) self->RefreshInfo();
            });
        }
    }
}

void TeamChatView::On_ClickChat() {
    AudioManager::Click();
    if (InputField* field = m_chatInput.Get()) {
        field->SetText("");
        field->ActivateInputField();
    }
}

void TeamChatView::On_ChatInputSubmit() {
    InputField* field = m_chatInput.Get();
    if (!field) return;
    const std::string msg = Trimmed(field->text());
    // Blank input is not sent and stays in the field.
    if (msg.empty()) return;
    ChatContent content;
    content.act = ChatContent::Act::Chat;
    content.msg = msg;
    TeamService::Instance().SendChat(content, {});
    field->SetText("");
}

void TeamChatView::On_ClickAskForHelp() {
    AudioManager::Click();
    // The button is refreshed once a second, so the wait is checked again at the press.
    if (Timer::Get(enTimer::AskForHelpExpire).Ticks() > Timer::Now().Ticks()) return;
    // Refuses from LifeBankMax stored lives on; one fewer still allows a request.
    if (DataManager::Instance().GetLifeBankList().size() > static_cast<size_t>(GameConst::LifeBankMax - 1)) {
        MessageTips::Show(LocManager::Format(LocManager::t(enLanguage::KEY_MORETHAN_N_LIFE), GameConst::LifeBankMax),
                          Color::White(), 0.f, 2.f);
        return;
    }
    ChatContent content;
    content.act = ChatContent::Act::AskForHelp;
    content.itemId = static_cast<int32_t>(enGameProps::LIFE);
    content.count = 0;
    content.max = GameConst::TeamHelpAskMax;
    TeamService::Instance().SendChat(content, {});
    // Off at once against a second press; the next RefreshAskForHelpTime sets it from the saved
    // wait again.
    if (Button* ask = m_btnAskForHelp.Get()) ask->SetInteractable(false);
}

// Does nothing for the player's own request, one already helped or one that is full. The message
// names the asker in toId and the request in RefMsgId, and carries the request's own maximum where
// its content is present.
void TeamChatView::GiveHelp(UIItemAskForHelp& row) {
    const auto& record = row.m_data;
    if (!record || row.m_self || record->helped || row.Count() >= GameConst::TeamHelpAskMax) return;
    AudioManager::Click();
    ChatContent content;
    content.act = ChatContent::Act::GiveHelp;
    content.toId = record->senderId;
    content.RefMsgId = record->messageId;
    content.itemId = static_cast<int32_t>(enGameProps::LIFE);
    content.count = 1;
    content.max = record->content ? record->content->max : GameConst::TeamHelpAskMax;
    TeamService::Instance().SendChat(content, {});
    row.RefreshDisplay();
}

void TeamChatView::On_ChatSocket(bool connected) {
    if (UIOnOff* state = m_netDataState.Get()) state->SetState(connected);
}

// Only the header and clock are redrawn; the chat rows stay as they are.
void TeamChatView::On_AccountInfo() { RefreshInfo(); }
void TeamChatView::On_GroupInfo() { RefreshInfo(); }
void TeamChatView::On_ChatMessage(const ChatRecord*, bool) {}
