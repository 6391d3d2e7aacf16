/*
 * Makes the team components known to the component registry by type, with the fields that a
 * template may fill. Each entry pairs a type with its base, where that base has registered fields
 * of its own to pass on, and with a list of key and member pointer pairs. State that the code
 * creates or receives while running, such as object pools, row lists and service data, is left out
 * of the lists. Nothing is returned, and the function keeps no state itself.
 */
#include "teams/RegisterTeamsComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "teams/JoinTeamDialog.h"
#include "teams/ListMembersView.h"
#include "teams/ListTeamsView.h"
#include "teams/TeamChatView.h"
#include "teams/TeamCreateView.h"
#include "teams/TeamInfoDialog.h"
#include "teams/TeamItem.h"
#include "teams/TeamMemberItem.h"
#include "teams/TeamModifyDialog.h"
#include "teams/TeamPage.h"
#include "teams/TeamTransferDialog.h"
#include "teams/UIItemAskForHelp.h"
#include "teams/UIItemChatBubble.h"
#include "teams/UIItemJoinInfo.h"

using namespace engine::registration;

// A key is plain text that the compiler does not compare with the member beside it. Renaming a
// member therefore forces a change of the pointer only; the key has to stay as the templates spell
// it, or be changed together with them. A new template-set member needs its own Field line here.
void RegisterTeamsComponents() {
    // Inherit<UIPage> names the base whose registration this one builds on, so UIPage has to be
    // known to the registry as well.
    REGISTER_COMPONENT(TeamPage, Inherit<UIPage>(),
                       Field("m_tabControl", &TeamPage::m_tabControl),
                       Field("m_views", &TeamPage::m_views),
                       Field("m_nonet", &TeamPage::m_nonet),
                       Field("m_notOpenText", &TeamPage::m_notOpenText));
    // One type serves two tabs, and m_input tells them apart: a template that leaves it unset gets
    // suggested teams on enable, one that sets it waits for a search. m_objPool and m_dataList are
    // not listed because Awake and the team service provide them.
    REGISTER_COMPONENT(ListTeamsView,
                       Field("m_listItemPrefab", &ListTeamsView::m_listItemPrefab),
                       Field("m_input", &ListTeamsView::m_input),
                       Field("m_content", &ListTeamsView::m_content),
                       Field("m_empty", &ListTeamsView::m_empty),
                       Field("m_searchBtn", &ListTeamsView::m_searchBtn),
                       Field("m_cancelBtn", &ListTeamsView::m_cancelBtn));
    // ListTeamsView looks this component up on the requested row object itself, so it belongs on
    // the root of the row prefab. These keys carry no m_ prefix for the three team_ members.
    REGISTER_COMPONENT(TeamItem,
                       Field("team_name", &TeamItem::team_name),
                       Field("team_badge", &TeamItem::team_badge),
                       Field("team_member_count", &TeamItem::team_member_count),
                       Field("m_view", &TeamItem::m_view),
                       Field("m_joinBtn", &TeamItem::m_joinBtn));
    // Both prefab paths have defaults in the class, so a template needs to give them only to use
    // other rows. m_content may stay unset, in which case the rows go under the view's own
    // transform.
    REGISTER_COMPONENT(ListMembersView,
                       Field("m_itemPrefab", &ListMembersView::m_itemPrefab),
                       Field("m_itemSelfPrefab", &ListMembersView::m_itemSelfPrefab),
                       Field("m_badge", &ListMembersView::m_badge),
                       Field("m_name", &ListMembersView::m_name),
                       Field("m_count", &ListMembersView::m_count),
                       Field("m_content", &ListMembersView::m_content),
                       Field("m_detailsBtn", &ListMembersView::m_detailsBtn),
                       Field("m_empty", &ListMembersView::m_empty));
    // The same component sits on the ordinary row and on the player's own row, as ListMembersView
    // calls SetData on either in the same way. mRankPosColors and mBlockObj are spelled without
    // the underscore, in key and member alike.
    REGISTER_COMPONENT(TeamMemberItem,
                       Field("m_rankIcon", &TeamMemberItem::m_rankIcon),
                       Field("m_outline", &TeamMemberItem::m_outline),
                       Field("m_shadow", &TeamMemberItem::m_shadow),
                       Field("mRankPosColors", &TeamMemberItem::mRankPosColors),
                       Field("m_posText", &TeamMemberItem::m_posText),
                       Field("m_nameText", &TeamMemberItem::m_nameText),
                       Field("m_helpText", &TeamMemberItem::m_helpText),
                       Field("m_levelText", &TeamMemberItem::m_levelText),
                       Field("m_leaderObj", &TeamMemberItem::m_leaderObj),
                       Field("mBlockObj", &TeamMemberItem::mBlockObj));
    // The dialog has its own pair of member row prefabs, independent of those in ListMembersView;
    // a change of row prefab for both places has to be made twice.
    REGISTER_COMPONENT(TeamInfoDialog, Inherit<UIDialog>(),
                       Field("m_nameText", &TeamInfoDialog::m_nameText),
                       Field("m_descText", &TeamInfoDialog::m_descText),
                       Field("m_scoreText", &TeamInfoDialog::m_scoreText),
                       Field("m_helpsText", &TeamInfoDialog::m_helpsText),
                       Field("m_reqLevelText", &TeamInfoDialog::m_reqLevelText),
                       Field("m_badge", &TeamInfoDialog::m_badge),
                       Field("m_memberContent", &TeamInfoDialog::m_memberContent),
                       Field("m_memberPrefab", &TeamInfoDialog::m_memberPrefab),
                       Field("m_memberSelfPrefab", &TeamInfoDialog::m_memberSelfPrefab),
                       Field("m_countText", &TeamInfoDialog::m_countText),
                       Field("m_emptyObj", &TeamInfoDialog::m_emptyObj),
                       Field("m_editBtn", &TeamInfoDialog::m_editBtn),
                       Field("m_joinBtn", &TeamInfoDialog::m_joinBtn),
                       Field("m_leaveBtn", &TeamInfoDialog::m_leaveBtn));
    // bubble1_tip and m_bubble1Text are separate fields, as are bubble2_tip and m_bubble2Text; the
    // similar names are easy to mix up when a template is edited. The create and save buttons are
    // both registered on this one dialog.
    REGISTER_COMPONENT(TeamModifyDialog, Inherit<UIDialog>(),
                       Field("m_nameInput", &TeamModifyDialog::m_nameInput),
                       Field("m_descInput", &TeamModifyDialog::m_descInput),
                       Field("m_badgeImg", &TeamModifyDialog::m_badgeImg),
                       Field("m_levelText", &TeamModifyDialog::m_levelText),
                       Field("m_badgeDlg", &TeamModifyDialog::m_badgeDlg),
                       Field("bubble1_tip", &TeamModifyDialog::bubble1_tip),
                       Field("bubble2_tip", &TeamModifyDialog::bubble2_tip),
                       Field("m_bubble1Text", &TeamModifyDialog::m_bubble1Text),
                       Field("m_bubble2Text", &TeamModifyDialog::m_bubble2Text),
                       Field("m_nameTipText", &TeamModifyDialog::m_nameTipText),
                       Field("m_createBtn", &TeamModifyDialog::m_createBtn),
                       Field("m_costText", &TeamModifyDialog::m_costText),
                       Field("m_saveBtn", &TeamModifyDialog::m_saveBtn),
                       Field("m_reduceBtn", &TeamModifyDialog::m_reduceBtn),
                       Field("m_addBtn", &TeamModifyDialog::m_addBtn),
                       Field("m_badgeBtn", &TeamModifyDialog::m_badgeBtn),
                       Field("m_badgeCloseBtn", &TeamModifyDialog::m_badgeCloseBtn));
    // The m_cur and m_new entries mirror each other, so check that each key still stands beside
    // the member of the same name after an edit.
    REGISTER_COMPONENT(TeamTransferDialog, Inherit<UIDialog>(),
                       Field("m_curName", &TeamTransferDialog::m_curName),
                       Field("m_curBadge", &TeamTransferDialog::m_curBadge),
                       Field("m_newName", &TeamTransferDialog::m_newName),
                       Field("m_newBadge", &TeamTransferDialog::m_newBadge),
                       Field("m_yes_btn", &TeamTransferDialog::m_yes_btn),
                       Field("m_no_btn", &TeamTransferDialog::m_no_btn));
    // The close button is registered as a GameObject, not as a Button, because Show only switches
    // it on or off. The join button gets its click handler in Awake.
    REGISTER_COMPONENT(JoinTeamDialog, Inherit<UIDialog>(),
                       Field("m_closeBtnObj", &JoinTeamDialog::m_closeBtnObj),
                       Field("m_joinBtn", &JoinTeamDialog::m_joinBtn));
    // There are no fields to fill, but the type still has to be registered for a template to name
    // it.
    REGISTER_COMPONENT(TeamCreateView);
    // The four prefab names decide which row AppendChatRecord requests, and each prefab should
    // carry one of the three UIItem components below, which receive the record. m_wait and m_wait2
    // always get the same state. The filter setting is not a field here: Awake reads it from the
    // local team settings.
    REGISTER_COMPONENT(TeamChatView,
                       Field("m_helpPrefab", &TeamChatView::m_helpPrefab),
                       Field("m_otherChatPrefab", &TeamChatView::m_otherChatPrefab),
                       Field("m_selfChatPrefab", &TeamChatView::m_selfChatPrefab),
                       Field("m_joinInfoPrefab", &TeamChatView::m_joinInfoPrefab),
                       Field("m_scroll", &TeamChatView::m_scroll),
                       Field("m_content", &TeamChatView::m_content),
                       Field("m_empty", &TeamChatView::m_empty),
                       Field("m_teamBadge", &TeamChatView::m_teamBadge),
                       Field("m_teamName", &TeamChatView::m_teamName),
                       Field("m_playerName", &TeamChatView::m_playerName),
                       Field("m_filter", &TeamChatView::m_filter),
                       Field("m_netState", &TeamChatView::m_netState),
                       Field("m_netDataState", &TeamChatView::m_netDataState),
                       Field("m_wait", &TeamChatView::m_wait),
                       Field("m_wait2", &TeamChatView::m_wait2),
                       Field("m_askForHelpWaitTime", &TeamChatView::m_askForHelpWaitTime),
                       Field("m_btnAskForHelp", &TeamChatView::m_btnAskForHelp),
                       Field("m_btnChat", &TeamChatView::m_btnChat),
                       Field("m_btnSend", &TeamChatView::m_btnSend),
                       Field("m_btnFilter", &TeamChatView::m_btnFilter),
                       Field("m_btnEditName", &TeamChatView::m_btnEditName),
                       Field("m_chatInput", &TeamChatView::m_chatInput));
    // The record and the flag for the player's own request are not fields; TeamChatView hands them
    // over through SetData each time a row is used.
    REGISTER_COMPONENT(UIItemAskForHelp,
                       Field("m_bubble", &UIItemAskForHelp::m_bubble),
                       Field("m_bubbleColors", &UIItemAskForHelp::m_bubbleColors),
                       Field("m_barBg", &UIItemAskForHelp::m_barBg),
                       Field("m_barBgColors", &UIItemAskForHelp::m_barBgColors),
                       Field("m_nameText", &UIItemAskForHelp::m_nameText),
                       Field("m_askText", &UIItemAskForHelp::m_askText),
                       Field("m_countText", &UIItemAskForHelp::m_countText),
                       Field("m_bar", &UIItemAskForHelp::m_bar),
                       Field("m_helpBtn", &UIItemAskForHelp::m_helpBtn),
                       Field("m_helpOnOff", &UIItemAskForHelp::m_helpOnOff),
                       Field("m_heart", &UIItemAskForHelp::m_heart),
                       Field("m_barRoot", &UIItemAskForHelp::m_barRoot),
                       Field("m_button", &UIItemAskForHelp::m_button));
    // Serves the player's own messages and those of others. SetData gets no flag for which it is,
    // so the two looks come from the two prefabs.
    REGISTER_COMPONENT(UIItemChatBubble,
                       Field("m_nameText", &UIItemChatBubble::m_nameText),
                       Field("m_msgText", &UIItemChatBubble::m_msgText),
                       Field("m_timeText", &UIItemChatBubble::m_timeText),
                       Field("m_button", &UIItemChatBubble::m_button));
    // One row type covers all four membership events: Join, Added, Left and Kicked.
    REGISTER_COMPONENT(UIItemJoinInfo,
                       Field("m_text", &UIItemJoinInfo::m_text),
                       Field("m_button", &UIItemJoinInfo::m_button));
}
