// The chat tab of the player's team: the team's channel from the cached chat records (messages, help
// requests with their progress, and notices of members coming and going, which the player may hide),
// the line to write in, and the request for lives, possible again once its waiting time is over.
// What the player sends is built here and handed to the team service.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "persistence/ChatRecord.h"
#include "ui/GameObjPool.h"
#include "ui/UIOnOff.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class UIItemAskForHelp;

class TeamChatView : public engine::Component {
public:
    // ---- template-set ----
    std::string m_helpPrefab = "UI/1080/UIItemAskForHelp";
    std::string m_otherChatPrefab = "UI/1080/UIItemChatBubble";
    std::string m_selfChatPrefab = "UI/1080/UIItemChatBubbleSelf";
    std::string m_joinInfoPrefab = "UI/1080/UIItemJoinInfo";
    engine::Ref<engine::ScrollRect> m_scroll;
    engine::Ref<engine::Transform> m_content;
    engine::Ref<engine::GameObject> m_empty;
    engine::Ref<engine::Image> m_teamBadge;
    engine::Ref<engine::Text> m_teamName;
    engine::Ref<engine::Text> m_playerName;
    engine::Ref<UIOnOff> m_filter;        // on: notices hidden
    engine::Ref<UIOnOff> m_netState;      // the device is online
    engine::Ref<UIOnOff> m_netDataState;  // the channel is connected
    engine::Ref<UIOnOff> m_wait;          // waiting for the next request
    engine::Ref<UIOnOff> m_wait2;
    engine::Ref<engine::Text> m_askForHelpWaitTime;
    engine::Ref<engine::Button> m_btnAskForHelp;
    engine::Ref<engine::Button> m_btnChat;
    engine::Ref<engine::Button> m_btnSend;
    engine::Ref<engine::Button> m_btnFilter;
    engine::Ref<engine::Button> m_btnEditName;
    engine::Ref<engine::InputField> m_chatInput;

    engine::Ref<GameObjPool> m_objPool;
    bool m_filterJoinInfo = true;
    bool m_refreshing = false;

    void RefreshInfo();
    void RefreshAskForHelpTime();
    // Rebuilds the rows from the cached records (not while a rebuild runs).
    void RefreshChatList();
    // The row for one record, or null when the record is not shown.
    engine::GameObject* AppendChatRecord(std::shared_ptr<ChatRecord> record, const std::string& myId);
    // A help request whose progress changed.
    void UpdateChatRecord(std::shared_ptr<ChatRecord> record);

    void On_ClickFilter();
    void On_ClickEditName();
    void On_ClickChat();
    void On_ChatInputSubmit();
    void On_ClickAskForHelp();
    // A request row's help button, for a request the player may still help.
    void GiveHelp(UIItemAskForHelp& row);

    const std::vector<engine::Ref<engine::GameObject>>& Rows() const { return m_rows; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    const char* TypeName() const override { return "TeamChatView"; }

private:
    engine::Coroutine RefreshTask();
    void ReturnRows();
    void On_TimeTick(std::chrono::system_clock::time_point now);
    void On_ChatSocket(bool connected);
    void On_AccountInfo();
    void On_GroupInfo();
    void On_ChatMessage(const ChatRecord* record, bool isNew);
    void Subscribe(bool on);

    std::vector<engine::Ref<engine::GameObject>> m_rows;
};
