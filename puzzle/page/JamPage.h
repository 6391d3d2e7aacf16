// The page a level is played on, the base page of the main scene: it picks the level, shows its number
// and the player's coins, starts the board, plays the boss banner on every tenth level, and answers
// the end of a level with the win dialog (next level, 50 coins) or the lose box (the same level again).
// Its booster bar arms a booster for the stage, spends it when the stage says it took, and offers a
// pack for coins when none is left.
// It stays while dialogs come and go over it (m_isScenePage), so answering one never reloads the level.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/MergePropItem.h"
#include "shell/GameState.h"
#include "ui/ElementInfoPage.h"
#include "ui/MessageBox.h"
#include "ui/UIPage.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CameraHandler;
class StageScript;

class JamPage : public UIPage {
public:
    static constexpr int WinCoins = 50;
    static constexpr int BossLevelEvery = 10;
    static constexpr float StartDelay = 0.1f;
    static constexpr const char* Music = "bgm_main03";
    static constexpr const char* FailReasonText = "Have no chance";

    // The level a caller chose for the next start (the boot's --level, a hub's pick). The app hands it
    // down, since this folder may not look at the boot's own state; Init takes it and clears it.
    static inline int RequestedLevel = 0;

    // ---- scene-set ----
    engine::Ref<engine::Text> mLevel;               // the caption "Level 12"
    engine::Ref<StageScript> m_jamMap;              // the stage; the running scene's when not set
    engine::Ref<engine::GameObject> mGoldObj;       // the coin display, hidden on a win
    engine::Ref<engine::GameObject> mParticleWinObj;  // optional celebration shown on a win
    engine::Ref<engine::Image> m_bossLevelBgImg;    // the boss backdrop
    engine::Ref<engine::GameObject> m_bossLevelObj; // the boss banner
    engine::Ref<engine::GameObject> m_propParent;   // the booster bar
    std::string m_propPrefab = "Parts/PropItem";     // one booster button (MergePropItem)
    engine::Ref<engine::Button> m_settingsButton;
    // The developer and camera row (level stepping, a quick win or loss, the boosters' effects, zoom)
    // and the small button that shows it; both only in the pre-release phases.
    engine::Ref<engine::GameObject> mEditorButtonRoot;
    engine::Ref<engine::Button> m_editorToggle;
    engine::Ref<engine::Text> mEditorText;         // caption of the editor switch
    engine::Ref<CameraHandler> mCameraHandler;     // the board camera's; the stage's when not set

    // ---- state ----
    int m_level = 0;
    std::map<int, engine::Ref<MergePropItem>> m_uiPropDic;  // the bar's buttons by booster id
    int m_currentPropId = 0;                                // the armed booster, 0 for none

    // The boosters of the bar, in order.
    static constexpr int PropIds[3] = {101, 102, 103};
    // Given once, the first time the player reaches a booster's level.
    static constexpr int FreeGrant = 3;
    static constexpr const char* FreePrefPrefix = "Free";

    GameState State() const;
    void SetState(GameState state);
    StageScript* Stage() const;
    // The win dialog or the lose box while it is open.
    DotWinDialog* OpenWinDialog() const { return m_winDialog.Get(); }
    MessageBox* OpenLoseBox() const { return m_loseBox.Get(); }
    // True from the banner's drop until its backdrop hides again.
    bool IsBossBannerShowing() const { return m_bannerShowing; }

    void Init();
    void RefreshCaption();

    // The build phase whose tools the page offers ("alpha" and "beta" have the developer row).
    void SetBuildPhase(std::string_view phase);
    bool HasTestTools() const { return m_testTools; }
    // The booster being introduced on its unlock level, 0 when none.
    int IntroducedProp() const { return m_introducedProp; }
    // The board element introduced on this level, -1 when none.
    int IntroducedElement() const { return m_introducedElement; }
    // The element's card while it is open.
    ElementInfoPage* OpenElementInfo() const { return m_elementInfo.Get(); }
    // The introductions fade in and out over these; the guide's arrow stops this far (canvas units)
    // above the booster's button.
    static constexpr float ElementInfoFade = 0.5f;
    // While the element's card is up, the element it introduces (and, for the key, the locks it opens)
    // draw this far up, above the card's dimming.
    static constexpr int RaisedElementOrder = 2;
    // The element kinds lifted above the card now (element ids), empty when none.
    const std::vector<int>& RaisedElements() const { return m_raisedElements; }
    static constexpr float GuideFade = 0.5f;
    static constexpr float GuideArrowGap = 10.f;

    // Event handlers.
    void On_NewGame(int area, int level);
    void On_UpdateGameState(int state, int param, int steps);
    void On_LangChanged();
    void On_ClickSettings();
    void On_ClickProp(int propId, bool isFree);
    // The page's own arming: the armed button glows, the others cannot be tapped meanwhile.
    void ActivateProp(int activeId, bool isTrue);
    void On_SettleProp(bool isSuccess);
    // n boosters won (flown to the button) or spent (n < 0, shown at once).
    void On_GetProp(int propId, int n);
    MergePropItem* PropItem(int propId) const;
    // True while icons of a purchase are on their way to a button.
    bool IsFlyingProps() const { return m_flying > 0; }
    void On_CollectPin(engine::Component*) {}
    // A revived level: a second later it plays on; out of space, it starts again from its file.
    void On_Revive(int failReason, int reviveType);
    bool IsReviving() const { return m_revive.IsRunning(); }

    // Developer and camera controls.
    void OnShowEditorButton();
    void Last();
    void Last10();
    void Next();
    void Next10();
    void Refresh();
    void On_SwitchEditor();
    void On_AddNewBoxClick();
    void On_DoubleTransporter();
    void On_Hint();
    void On_DebugWin();
    void On_DebugLose();
    // The level tools (editing mode for the first four): write the board, insert it before the
    // current level, exchange it with the level typed into the number field, a random board; targets
    // from the pins, ring colours for the targets, random targets. Each shows what it did as a tip.
    void On_SaveLevelClick();
    void On_InsertLevelClick();
    void On_ExchangeLevelClick();
    void On_GenerateLevelClick();
    void On_GenerateTargetClick();
    void On_GenerateColorClick();
    void On_CalculateTargetClick();
    void OnNormalCameraClick();
    void OnBigCameraClick();
    void OnSmallCameraClick();
    CameraHandler* BoardCamera() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The back key with nothing open over the level: the game page is the bottom of the main scene,
    // with nothing to go back to, and closing it would reload the scene and restart the level.
    void CancelPage() override;
    // Keeps the booster bar standing on the collect panel, whose height on screen follows the phone's shape.
    void LateUpdate() override;
    const char* TypeName() const override { return "JamPage"; }

private:
    engine::Coroutine NewGameSequence();
    engine::Coroutine BossBanner();
    void Win();
    void Lose(int failReason);
    void HideBossBanner();
    void BuildPropBar();
    void FitPropBar();
    void FlyProps(int propId, int n, int count);
    engine::Coroutine IntroduceElement();
    void IntroduceBooster();
    void DropIntroductions();
    // Lifts every element of the kinds in m_raisedElements to `order` (0 puts them back).
    void RaiseElements(int order);
    // Moves the element's card up or down the screen, off the lifted elements, where it fits.
    void KeepCardOffRaisedElements();
    // A booster tap without its click: arms, disarms or offers a purchase.
    void ArmProp(int propId, bool isFree);
    // Takes a booster card off the screen without an answer and disarms the bar (a level ending or
    // starting under it).
    void DropBoosterCard();
    engine::Coroutine ReviveLater(int failReason);
    void GoToLevel(int level);
    void WireDeveloperRow();
    void UnwireDeveloperRow();

    engine::CoroutineHandle m_newGame;
    engine::CoroutineHandle m_banner;
    engine::CoroutineHandle m_revive;
    bool m_testTools = false;
    int m_introducedProp = 0;
    int m_introducedElement = -1;
    engine::Ref<ElementInfoPage> m_elementInfo;
    std::vector<int> m_raisedElements;
    std::vector<std::pair<engine::Ref<engine::Button>, int>> m_devListeners;
    engine::Ref<engine::InputField> m_levelNumberField;  // the developer row's number field (Exchange)
    engine::Ref<DotWinDialog> m_winDialog;
    engine::Ref<MessageBox> m_loseBox;
    engine::Vector3 m_bannerRest{};
    bool m_bannerRestKnown = false;
    bool m_bannerShowing = false;
    bool m_listening = false;
    int m_settingsListener = 0;
    int m_flying = 0;
};
