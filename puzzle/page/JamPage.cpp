#include "puzzle/page/JamPage.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/ElementScript.h"
#include "puzzle/board/ICollectSink.h"
#include "puzzle/board/KeyScript.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/LockScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"
#include "puzzle/page/BuyPropsDialog.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/MergePropsScreenMask.h"
#include "puzzle/page/PropsManager.h"
#include "shell/BuildSystemConfig.h"
#include "services/AnalyticsManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "engine/resources/Instantiate.h"
#include "ui/ElementInfoPage.h"
#include "ui/GuidePage.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/UISound.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace engine;

namespace {

constexpr const char* kModule = "JamPage";

// The banner's drop and rise, and the backdrop's darkness behind it.
constexpr float kBannerIn = 0.5f;
constexpr float kBannerHold = 1.5f;
constexpr float kBannerOut = 0.5f;
constexpr float kBackdropAlpha = 0.5f;
constexpr float kBossSoundVolume = 0.7f;
constexpr float kEndSoundVolume = 0.7f;

// A won booster's icons: grow in, then fly to the button one after another.
constexpr float kFlyGrow = 0.3f;
constexpr float kFlyMove = 0.5f;
constexpr float kFlyStagger = 0.1f;
constexpr float kFlyIconSize = 160.f;
constexpr float kBeatScale = 1.2f;
constexpr float kBeatTime = 0.5f;
constexpr float kTipY = 200.f;
constexpr float kTipTime = 2.f;
constexpr float kReviveDelay = 1.f;
constexpr float kZoomStep = 2.f;

void ShowTip(enLanguage text) { MessageTips::Show(LocManager::t(text), Color::White(), kTipY, kTipTime); }

AnalyticsManager* Analytics() { return AnalyticsManager::Instance(); }

// One screen height in the banner's parent's units, so the banner starts and ends just off screen.
float ScreenHeightIn(const Transform& t) {
    const Transform* parent = t.parent();
    float scale = parent ? parent->lossyScale().y : 1.f;
    if (scale <= 0.f) scale = 1.f;
    return static_cast<float>(Screen::height()) / scale;
}

}  // namespace

StageScript* JamPage::Stage() const {
    if (StageScript* s = m_jamMap.Get()) return s;
    return StageScript::Instance();
}

GameState JamPage::State() const {
    StageScript* s = Stage();
    return s ? s->State : GameState::NONE;
}

void JamPage::SetState(GameState state) {
    if (StageScript* s = Stage()) s->State = state;
}

void JamPage::Awake() {
    // The game page holds the scene: a box answered over it must never reload the level.
    m_isScenePage = true;
    if (!m_listening) {
        EventBus::NewGame.Add(this, &JamPage::On_NewGame);
        EventBus::GameState.Add(this, &JamPage::On_UpdateGameState);
        LocManager::onLangChanged.Add(this, &JamPage::On_LangChanged);
        EventBus::SettleProp.Add(this, &JamPage::On_SettleProp);
        EventBus::GetProp.Add(this, &JamPage::On_GetProp);
        EventBus::Revive.Add(this, &JamPage::On_Revive);
        m_listening = true;
    }
    StageScript::ShowBoosterTip = [](int textId) { ShowTip(static_cast<enLanguage>(textId)); };
    // The stage asks before a booster takes effect; the card is this folder's.
    StageScript::ShowBoosterMask = [](int propId, bool isFirst, std::function<void(bool)> done) {
        if (MergePropsScreenMask::Show(propId, isFirst)) MergePropsScreenMask::OnComplete(std::move(done));
        else if (done) done(true);  // no card to ask with: the booster works as before
    };
    StageScript::HideBoosterMask = [] {
        if (!MergePropsScreenMask::IsShow()) return false;
        MergePropsScreenMask::Hide();
        return true;
    };
    StageScript::OnBoosterMaskComplete = [](std::function<void(bool)> done) { MergePropsScreenMask::OnComplete(std::move(done)); };
    if (Button* b = m_settingsButton.Get()) m_settingsListener = b->onClick.Add(this, &JamPage::On_ClickSettings);
    WireDeveloperRow();
    SetBuildPhase(BuildSystemConfig::BUILD_PHASE);
}

void JamPage::Start() {
    if (!m_jamMap) m_jamMap = StageScript::Instance();
    Init();
}

void JamPage::OnDestroy() {
    if (m_listening) {
        EventBus::NewGame.Remove(this, &JamPage::On_NewGame);
        EventBus::GameState.Remove(this, &JamPage::On_UpdateGameState);
        LocManager::onLangChanged.Remove(this, &JamPage::On_LangChanged);
        EventBus::SettleProp.Remove(this, &JamPage::On_SettleProp);
        EventBus::GetProp.Remove(this, &JamPage::On_GetProp);
        EventBus::Revive.Remove(this, &JamPage::On_Revive);
        m_listening = false;
    }
    StageScript::ShowBoosterTip = {};
    StageScript::ShowBoosterMask = {};
    StageScript::HideBoosterMask = {};
    StageScript::OnBoosterMaskComplete = {};
    UnwireDeveloperRow();
    if (Button* b = m_settingsButton.Get(); b && m_settingsListener) b->onClick.Remove(m_settingsListener);
    m_settingsListener = 0;
    UIPage::OnDestroy();
}

void JamPage::Init() {
    // Which level: the one asked for (kept as the player's level from now on), else where the profile
    // stands; a profile that never played starts at 1.
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    if (RequestedLevel > 0) {
        m_level = RequestedLevel;
        RequestedLevel = 0;
        profile.level = m_level;
        data.SaveProfile(profile);
    } else {
        if (profile.level <= 0) {
            profile.level = 1;
            data.SaveProfile(profile);
        }
        m_level = profile.level;
    }

    DropBoosterCard();
    if (m_revive.IsValid()) StopCoroutine(m_revive);
    m_revive = {};
    m_introducedProp = 0;
    m_introducedElement = -1;
    SetState(GameState::NONE);
    if (StageScript* s = Stage()) s->mLevel = m_level;
    RefreshCaption();

    BuildPropBar();

    // A restart in the middle of the banner starts it over, not on top of the old one.
    if (m_newGame.IsValid()) StopCoroutine(m_newGame);
    if (m_banner.IsValid()) StopCoroutine(m_banner);
    m_banner = {};
    HideBossBanner();
    m_newGame = StartCoroutine(NewGameSequence());
}

void JamPage::RefreshCaption() {
    if (engine::Text* t = mLevel.Get()) t->SetText(LocManager::t(enLanguage::KEY_LEVEL) + std::to_string(m_level));
}

Coroutine JamPage::NewGameSequence() {
    co_await Wait::Seconds(StartDelay);
    if (GameObject* fx = mParticleWinObj.Get()) fx->SetActive(false);
    if (GameObject* gold = mGoldObj.Get()) gold->SetActive(true);
    AudioManager::PlayMusic(AudioManager::GetAudio(Music));
    SetState(GameState::PLAYING);
    StageScript* stage = Stage();
    if (stage) stage->NewGame();
    else DebugLog::LogWarning("no stage to build level " + std::to_string(m_level) + " on", kModule);

    if (m_level % BossLevelEvery == 0) {
        if (m_banner.IsValid()) StopCoroutine(m_banner);
        m_banner = StartCoroutine(BossBanner());
        co_await m_banner;
    } else {
        HideBossBanner();
    }
    // A designer editing the board wants it clear: no cards or guides over it.
    if (!stage || !stage->mIsInNewEditing) {
        co_await IntroduceElement();
        IntroduceBooster();
    }
    if (AnalyticsManager* a = Analytics()) a->OnLevelBegin(m_level, LocalSettings::TicketId());
}

void JamPage::HideBossBanner() {
    if (Image* bg = m_bossLevelBgImg.Get()) {
        DOTween::Kill(*bg);
        bg->gameObject().SetActive(false);
    }
    if (GameObject* banner = m_bossLevelObj.Get()) {
        DOTween::Kill(banner->transform());
        if (m_bannerRestKnown) banner->transform().SetLocalPosition(m_bannerRest);
        banner->SetActive(false);
    }
    m_bannerShowing = false;
}

Coroutine JamPage::BossBanner() {
    Image* bg = m_bossLevelBgImg.Get();
    GameObject* banner = m_bossLevelObj.Get();
    if (!bg || !banner) co_return;
    Transform& t = banner->transform();
    if (!m_bannerRestKnown) {
        m_bannerRest = t.localPosition();
        m_bannerRestKnown = true;
    }
    const float screen = ScreenHeightIn(t);
    DOTween::Kill(t);
    DOTween::Kill(*bg);
    m_bannerShowing = true;
    bg->gameObject().SetActive(true);
    bg->SetColor(Color(0.f, 0.f, 0.f, 0.f));
    banner->SetActive(true);
    t.SetLocalPosition(m_bannerRest + Vector3(0.f, screen, 0.f));
    AudioManager::PlaySfx("boss_tip", kBossSoundVolume);
    co_await Wait::Seconds(0.5f);

    Ref<Image> bgRef(bg);
    auto getColor = [bgRef] { return bgRef ? bgRef->color() : Color(0.f, 0.f, 0.f, 0.f); };
    auto setColor = [bgRef](Color c) {
        if (bgRef) bgRef->SetColor(c);
    };
    DOTween::ToAlpha(getColor, setColor, kBackdropAlpha, kBannerIn).SetTarget(*bg);
    t.DOLocalMove(m_bannerRest, kBannerIn).SetEase(Ease::OutBack, 1.2f);
    co_await Wait::Seconds(kBannerIn + kBannerHold);

    AudioManager::PlaySfx("boss_tip", kBossSoundVolume);
    co_await Wait::Seconds(0.5f);
    DOTween::ToAlpha(getColor, setColor, 0.f, kBannerOut).SetTarget(*bg);
    t.DOLocalMove(m_bannerRest - Vector3(0.f, screen, 0.f), kBannerOut).SetEase(Ease::InBack, 1.2f);
    co_await Wait::Seconds(kBannerOut);
    HideBossBanner();
}

void JamPage::On_NewGame(int, int level) {
    RequestedLevel = level;
    Init();
}

void JamPage::On_UpdateGameState(int state, int param, int) {
    if (state == static_cast<int>(GameState::WIN)) Win();
    else if (state == static_cast<int>(GameState::LOSE)) Lose(param);
}

void JamPage::Win() {
    if (State() == GameState::WIN) return;
    DropBoosterCard();
    if (GameObject* gold = mGoldObj.Get()) gold->SetActive(false);
    if (GameObject* fx = mParticleWinObj.Get()) fx->SetActive(true);
    SetState(GameState::WIN);

    // Stored before anything animates: a player who quits on the dialog keeps the level and the coins.
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    profile.level = m_level + 1;
    profile.AddReward(ItemCount(enGameProps::COIN, WinCoins));
    data.SaveProfile(profile);
    DebugLog::Log("level " + std::to_string(m_level) + " won, next " + std::to_string(profile.level), kModule);
    EventBus::LevelWon.Invoke(m_level);

    AudioManager::PlaySfx("gameWin", kEndSoundVolume);
    if (GameObject* go = CreateFromPrefab(UIConst::WinDialog, true)) {
        if (auto* dlg = go->GetComponent<DotWinDialog>()) {
            dlg->Init(m_level, WinCoins);
            dlg->Popup();
            m_winDialog = dlg;
        } else {
            DebugLog::LogError("the WinDialog template has no DotWinDialog", kModule);
        }
    }
    if (AnalyticsManager* a = Analytics()) a->OnLevelComplete(m_level, 1, LocalSettings::TicketId());
}

void JamPage::Lose(int failReason) {
    if (State() == GameState::LOSE) return;
    DropBoosterCard();
    SetState(GameState::LOSE);
    if (StageScript* s = Stage()) s->GameLose();
    DebugLog::Log("level " + std::to_string(m_level) + " lost, again", kModule);

    AudioManager::PlaySfx("gameLose3", kEndSoundVolume);
    const int level = m_level;
    if (GameObject* go = CreateFromPrefab(UIConst::LoseDialog, true)) {
        if (auto* box = go->GetComponent<MessageBox>()) {
            const enLanguage text = failReason == 0 ? enLanguage::KEY_FAIL_FILL : enLanguage::KEY_FAIL_ENTANGLE;
            box->UIDialog::SetText(LocManager::t(enLanguage::KEY_LEVEL) + std::to_string(level), LocManager::t(text));
            box->SetCallback(0, LocManager::t(enLanguage::KEY_CONTINUE), {});
            // However the box goes (its button, its cross, the back key) the level starts again.
            box->SetCloseCallback([level] { EventBus::NewGame.Invoke(0, level); });
            box->Popup();
            m_loseBox = box;
        } else {
            DebugLog::LogError("the LoseDialog template has no MessageBox", kModule);
        }
    }
    if (AnalyticsManager* a = Analytics()) a->OnLevelFail(level, FailReasonText);
}

void JamPage::On_LangChanged() {
    RefreshCaption();
    for (auto& [id, item] : m_uiPropDic) {
        if (MergePropItem* i = item.Get()) i->RefreshText();
    }
}

// ---------------------------------------------------------------------------------------------------
// Boosters

void JamPage::BuildPropBar() {
    m_uiPropDic.clear();
    m_currentPropId = 0;
    GameObject* bar = m_propParent.Get();
    if (!bar) return;
    // Nothing of an earlier level may linger: a button armed there would still glow.
    for (int i = bar->transform().childCount() - 1; i >= 0; --i) Destroy(bar->transform().GetChild(i)->gameObject());
    Template tpl = LoadUIPrefab(m_propPrefab);
    if (!tpl) {
        DebugLog::LogError("no booster button template " + m_propPrefab, kModule);
        return;
    }
    DataManager& data = DataManager::Instance();
    // A level started ahead of the boot (--level) may come before the boot has read the tables.
    if (NumericManager::Instance().GetGamePropsConfig().empty()) NumericManager::Instance().Load();
    for (int id : PropIds) {
        auto row = NumericManager::Instance().GetGamePropsItem(id);
        if (!row) {
            DebugLog::LogWarning("no booster row " + std::to_string(id), kModule);
            continue;
        }
        GameObject* go = TryInstantiate(tpl, &bar->transform());
        MergePropItem* item = go ? go->GetComponent<MergePropItem>() : nullptr;
        if (!item) {
            DebugLog::LogError("the booster button template has no MergePropItem", kModule);
            continue;
        }
        go->SetName("Prop" + std::to_string(id));
        if (m_level < row->mStartLevel) {
            item->Init(id, 0, m_level, row->mStartLevel, row->mSprite, {});
        } else {
            GamePropsMap& stock = data.GetGameProps(PropsManager::MainGameId);
            if (!stock.contains(id)) {
                stock[id] = 0;
                data.SaveGameProps(PropsManager::MainGameId, stock);
            }
            // The level that introduces a booster gives a few to try, once: replaying it gives none.
            const std::string key = std::string(FreePrefPrefix) + row->mName;
            if (m_level == row->mStartLevel && PrefStore::Instance().GetInt(key, 0) == 0) {
                PrefStore::Instance().SetInt(key, 1);
                PropsManager::Add(id, FreeGrant);
            }
            Ref<JamPage> self(*this);
            item->Init(id, PropsManager::Count(id), m_level, row->mStartLevel, row->mSprite, [self, id](bool isFree) {
                if (self) self->On_ClickProp(id, isFree);
            });
        }
        m_uiPropDic[id] = Ref<MergePropItem>(*item);
    }
}

MergePropItem* JamPage::PropItem(int propId) const {
    auto it = m_uiPropDic.find(propId);
    return it == m_uiPropDic.end() ? nullptr : it->second.Get();
}

void JamPage::On_ClickProp(int propId, bool isFree) {
    AudioManager::Click();
    ArmProp(propId, isFree);
}

void JamPage::ArmProp(int propId, bool isFree) {
    if (State() != GameState::PLAYING || CameraHandler::InputStop) return;
    if (propId == m_currentPropId) {
        EventBus::ActivateProp.Invoke(propId, false, false);
        ActivateProp(propId, false);
        return;
    }
    if (isFree || PropsManager::Count(propId) > 0) {
        DebugLog::Log("Active prop " + std::to_string(propId), kModule);
        ActivateProp(propId, true);
        EventBus::ActivateProp.Invoke(propId, true, isFree);
        return;
    }
    DebugLog::Log("Not enough coins", kModule);
    if (GameObject* go = CreateFromPrefab(UIConst::BuyPropsDialog, true)) {
        if (auto* dlg = go->GetComponent<BuyPropsDialog>()) {
            dlg->SetProp(propId);
            dlg->Popup();
        } else {
            DebugLog::LogError("the BuyPropsDialog template has no BuyPropsDialog", kModule);
        }
    }
}

void JamPage::ActivateProp(int activeId, bool isTrue) {
    for (auto& [id, ref] : m_uiPropDic) {
        MergePropItem* item = ref.Get();
        if (!item) continue;
        if (id == activeId) item->Highlight(isTrue);
        else item->SetCanTouch(!isTrue);
    }
    m_currentPropId = isTrue ? activeId : 0;
}

void JamPage::On_SettleProp(bool isSuccess) {
    const int id = m_currentPropId;
    if (isSuccess && id != 0) EventBus::GetProp.Invoke(id, -1);
    ActivateProp(id, false);
}

void JamPage::On_GetProp(int propId, int n) {
    MergePropItem* item = PropItem(propId);
    int count = PropsManager::Count(propId);
    // The free use on the level that introduces a booster costs nothing.
    if (!item || !item->IsFree()) {
        PropsManager::Add(propId, n);
        count = PropsManager::Count(propId);
    }
    if (!item) return;
    if (n <= 0) {
        item->SetCount(count);
        return;
    }
    FlyProps(propId, n, count);
}

void JamPage::FlyProps(int propId, int n, int count) {
    MergePropItem* item = PropItem(propId);
    auto row = NumericManager::Instance().GetGamePropsItem(propId);
    if (!item || !row) return;
    Transform& target = item->transform();
    Ref<MergePropItem> itemRef(*item);
    auto left = std::make_shared<int>(n);
    ++m_flying;
    Ref<JamPage> self(*this);
    auto arrived = [self, itemRef, left, count] {
        if (MergePropItem* i = itemRef.Get()) {
            Transform& t = i->transform();
            DOTween::Kill(t);
            t.SetLocalScale(Vector3(1.f, 1.f, 1.f));
            t.DOPunchScale(Vector3(kBeatScale - 1.f, kBeatScale - 1.f, 0.f), kBeatTime, 1, 0.f).SetUpdate(true);
            AudioManager::PutItem();
        }
        if (--*left > 0) return;
        if (MergePropItem* i = itemRef.Get()) i->SetCount(count);
        if (self) --self->m_flying;
    };
    for (int k = 0; k < n; ++k) {
        // Each icon grows in at the middle of the page, then flies to the button.
        GameObject& icon = GameObject::Create("PropFly", &transform());
        auto& rt = icon.AddComponent<RectTransform>();
        rt.SetSizeDelta({kFlyIconSize, kFlyIconSize});
        auto& img = icon.AddComponent<Image>();
        img.SetSprite("Sprite/" + row->mSprite);
        img.SetPreserveAspect(true);
        img.SetRaycastTarget(false);
        icon.transform().SetPosition(transform().position());
        icon.transform().SetLocalScale(Vector3(0.f, 0.f, 0.f));
        const float delay = kFlyStagger * static_cast<float>(k);
        icon.transform().DOScale(1.f, kFlyGrow).SetEase(Ease::OutBack).SetDelay(delay).SetUpdate(true);
        Ref<GameObject> iconRef(icon);
        icon.transform()
            .DOMove(target.position(), kFlyMove)
            .SetEase(Ease::InBack)
            .SetDelay(delay + 0.5f)
            .SetUpdate(true)
            .OnComplete([iconRef, arrived] {
                if (GameObject* g = iconRef.Get()) Destroy(*g);
                arrived();
            });
    }
}

void JamPage::On_ClickSettings() {
    AudioManager::Click();
    // By name through the page stack: the dialog lives in a folder above this one.
    GameObject* go = CreateFromPrefab(UIConst::SettingsDialog, true);
    if (auto* dialog = go ? go->GetComponent<UIDialog>() : nullptr) dialog->Popup();
    else DebugLog::LogError("no settings dialog", kModule);
}

void JamPage::LateUpdate() { FitPropBar(); }

void JamPage::FitPropBar() {
    // The collect area is a camera over its own world, so its panel's top lands at a different height
    // on every screen shape; a bar at a fixed canvas height would sit over the board on one phone and
    // over the transporters on another.
    StageScript* stage = m_jamMap.Get();
    GameObject* bar = m_propParent.Get();
    if (!stage || !bar || !stage->mBoxCamera || !stage->mBoxAreaTop) return;
    auto* rect = bar->GetComponent<RectTransform>();
    Canvas* canvas = bar->GetComponentInParent<Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    if (!rect || !canvas || !(canvas->scaleFactor() > 0.f)) return;
    const float panelTop = stage->mBoxCamera->WorldToScreenPoint(*stage->mBoxAreaTop).y;
    // The buttons sit a little into the panel's rim, as on a shelf, which leaves the board its room.
    constexpr float kIntoPanel = 40.f;
    const Vector2 at(rect->anchoredPosition().x, panelTop / canvas->scaleFactor() - kIntoPanel);
    if (at != rect->anchoredPosition()) rect->SetAnchoredPosition(at);
    // The board takes the room between the buttons (their badges reach above the bar) and the caption.
    CameraHandler* camera = stage->RingCameraHandler();
    Transform* caption = mLevel ? mLevel->transform().parent() : nullptr;
    auto* captionRect = caption ? caption->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!camera || !captionRect) return;
    float barTop = rect->GetScreenRect().Top();
    for (auto* r : bar->GetComponentsInChildren<RectTransform>()) barTop = std::max(barTop, r->GetScreenRect().Top());
    // In the pre-release phases the developer button (and its row, while open) hangs below the
    // caption at the side: a pin under it could not be tapped, so the board stays below it too.
    float top = captionRect->GetScreenRect().Bottom();
    for (engine::GameObject* tool : {m_editorToggle ? &m_editorToggle->gameObject() : nullptr, mEditorButtonRoot.Get()}) {
        if (!tool || !tool->activeInHierarchy()) continue;
        for (auto* r : tool->GetComponentsInChildren<RectTransform>()) top = std::min(top, r->GetScreenRect().Bottom());
    }
    camera->SetBoardSpace(barTop, top);
}

void JamPage::CancelPage() { DebugLog::Log("back key on the level: nothing to go back to", "JamPage"); }

// ---------------------------------------------------------------------------------------------------
// Introductions

Coroutine JamPage::IntroduceElement() {
    // The first row of the table whose level this is; a row without a text introduces nothing.
    for (const auto& [id, row] : NumericManager::Instance().GetGameElementsConfig()) {
        if (row.mStartLevel != m_level) continue;
        if (row.mIntroduction == 0) co_return;
        m_introducedElement = row.mID;
        ElementInfoPage* info = ElementInfoPage::Open(row.mID);
        if (!info) co_return;
        Ref<ElementInfoPage> ref(*info);
        m_elementInfo = ref;
        // The locks stay bright above the card's dimming; on the key's level the keys and the locks they
        // open do. They go back among the board when the card closes.
        RaiseElements(0);
        if (row.mID == ElementId::Lock) m_raisedElements = {ElementId::Lock};
        if (row.mID == ElementId::Key) m_raisedElements = {ElementId::Lock, ElementId::Key};
        Ref<JamPage> self(*this);
        info->SetCloseCallback([self] {
            if (self) self->RaiseElements(0);
        });
        info->FadeIn(ElementInfoFade);
        while (ref && ref->gameObject().activeInHierarchy()) {
            // The elements come a moment after the board; each is lifted as it arrives.
            RaiseElements(RaisedElementOrder);
            KeepCardOffRaisedElements();
            co_await Wait::Frame();
        }
        RaiseElements(0);
        co_return;
    }
}

void JamPage::RaiseElements(int order) {
    if (m_raisedElements.empty()) return;
    if (GameObject* root = GameObject::Find("/ElementRoot")) {
        for (ElementScript* element : root->GetComponentsInChildren<ElementScript>(true)) {
            const bool lock = dynamic_cast<LockScript*>(element) != nullptr;
            const bool key = dynamic_cast<KeyScript*>(element) != nullptr;
            const int kind = lock ? ElementId::Lock : key ? ElementId::Key : ElementId::Box;
            if (std::find(m_raisedElements.begin(), m_raisedElements.end(), kind) == m_raisedElements.end()) continue;
            element->SetDrawingOrder(order);
        }
    }
    if (order == 0) m_raisedElements.clear();
}

void JamPage::KeepCardOffRaisedElements() {
    ElementInfoPage* info = m_elementInfo.Get();
    RectTransform* card = info ? info->m_textFrameRt.Get() : nullptr;
    StageScript* stage = Stage();
    Camera* camera = stage ? stage->mRingCamera.Get() : nullptr;
    GameObject* root = GameObject::Find("/ElementRoot");
    if (!card || !camera || !root || m_raisedElements.empty()) return;
    // The screen band the lifted elements take, each as the square it may swing and turn in.
    constexpr float kReach = 0.5f;  // world units around an element's centre
    float low = 0.f, high = 0.f;
    bool any = false;
    for (ElementScript* element : root->GetComponentsInChildren<ElementScript>(true)) {
        if (element->DrawingOrder() == 0) continue;
        const Vector3 at = element->transform().position();
        const float y0 = camera->WorldToScreenPoint(at - Vector3(0.f, kReach, 0.f)).y;
        const float y1 = camera->WorldToScreenPoint(at + Vector3(0.f, kReach, 0.f)).y;
        low = any ? std::min(low, std::min(y0, y1)) : std::min(y0, y1);
        high = any ? std::max(high, std::max(y0, y1)) : std::max(y0, y1);
        any = true;
    }
    if (!any) return;
    const ScreenRect r = card->GetScreenRect();
    if (r.y >= high || r.Top() <= low) return;  // clear already
    const float screen = static_cast<float>(Screen::height());
    const float margin = screen * 0.02f;
    // Below the elements or above them, whichever fits with the shorter move.
    float best = 0.f;
    bool found = false;
    const float under = low - margin - r.height;  // the card's bottom when it hangs under them
    if (under >= margin) {
        best = under;
        found = true;
    }
    const float over = high + margin;  // its bottom when it stands above them
    if (over + r.height <= screen - margin && (!found || std::abs(over - r.y) < std::abs(best - r.y))) {
        best = over;
        found = true;
    }
    if (!found) return;
    Vector3 p = card->position();
    p.y += best - r.y;
    info->SetTextFrame(p);
}

void JamPage::IntroduceBooster() {
    for (int id : PropIds) {
        MergePropItem* item = PropItem(id);
        auto row = NumericManager::Instance().GetGamePropsItem(id);
        if (!item || !row || row->mStartLevel != m_level) continue;
        if (row->mLocText == 0) return;
        m_introducedProp = id;
        GuidePage* guide = GuidePage::Create(0.f);
        auto* button = dynamic_cast<RectTransform*>(&item->transform());
        if (!guide || !button) {
            // No guide to point with: the booster comes armed, as the guide's tap would arm it.
            ArmProp(id, true);
            return;
        }
        guide->SetMaskClickable(false);
        Ref<JamPage> self(*this);
        Ref<GuidePage> page(*guide);
        auto pressed = std::make_shared<bool>(false);
        guide->SetArrow(item->gameObject(), guide->ArrowPosFor(*button, GuidePage::ArrowDirct::Down, GuideArrowGap),
                        GuidePage::ArrowDirct::Down, [self, page, pressed, id] {
                            // One press arms it; a second while the guide fades would disarm it again.
                            if (*pressed) return;
                            *pressed = true;
                            if (page) {
                                if (GameObject* copy = page->InteractableObj()) {
                                    for (Button* b : copy->GetComponentsInChildren<Button>(true)) b->SetInteractable(false);
                                }
                                page->FadeOut(GuideFade);
                            }
                            if (self) self->On_ClickProp(id, true);
                        });
        guide->SetTextByArrow("<b>" + LocManager::t(row->mLocName) + "</b> - " + LocManager::t(row->mLocText));
        guide->FadeIn(GuideFade);
        return;
    }
}

void JamPage::DropIntroductions() {
    // A level ending or starting again under an introduction takes it away unanswered.
    GuidePage::HideIfShown();
    if (ElementInfoPage* info = m_elementInfo.Get(); info && info->gameObject().activeInHierarchy()) info->Close();
    m_elementInfo.Reset();
    RaiseElements(0);
}

void JamPage::DropBoosterCard() {
    DropIntroductions();
    if (MergePropsScreenMask::IsShow()) {
        MergePropsScreenMask::Hide();
        // Nobody waits for this answer: the level it belonged to is over.
        MergePropsScreenMask::OnComplete({});
    }
    // An armed button glows above every dialog; the level's end must not leave it there (the
    // scissors stay armed with nothing to cut, card or no card).
    if (m_currentPropId != 0) ActivateProp(m_currentPropId, false);
}

// ---------------------------------------------------------------------------------------------------
// Revive

void JamPage::On_Revive(int failReason, int) {
    if (m_revive.IsValid()) StopCoroutine(m_revive);
    m_revive = StartCoroutine(ReviveLater(failReason));
}

Coroutine JamPage::ReviveLater(int failReason) {
    co_await Wait::Seconds(kReviveDelay);
    // Full boxes cannot be played on: that board starts again from its file.
    if (failReason == static_cast<int>(GameFailReason::OutOfSpace)) {
        if (StageScript* s = Stage()) s->Revive();
    }
    SetState(GameState::PLAYING);
}

// ---------------------------------------------------------------------------------------------------
// Developer and camera controls

namespace {

Button* FindButton(GameObject& root, const std::string& name) {
    if (root.name() == name) return root.GetComponent<Button>();
    Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        if (Button* b = FindButton(t.GetChild(i)->gameObject(), name)) return b;
    }
    return nullptr;
}

}  // namespace

void JamPage::WireDeveloperRow() {
    UnwireDeveloperRow();
    if (Button* b = m_editorToggle.Get()) m_devListeners.emplace_back(Ref<Button>(*b), b->onClick.Add(this, &JamPage::OnShowEditorButton));
    GameObject* row = mEditorButtonRoot.Get();
    if (!row) return;
    using Handler = void (JamPage::*)();
    const std::pair<const char*, Handler> controls[] = {
        {"Last10", &JamPage::Last10},
        {"Last", &JamPage::Last},
        {"Next", &JamPage::Next},
        {"Next10", &JamPage::Next10},
        {"Refresh", &JamPage::Refresh},
        {"Editor", &JamPage::On_SwitchEditor},
        {"Win", &JamPage::On_DebugWin},
        {"Lose", &JamPage::On_DebugLose},
        {"AddBox", &JamPage::On_AddNewBoxClick},
        {"Double", &JamPage::On_DoubleTransporter},
        {"Hint", &JamPage::On_Hint},
        {"ZoomIn", &JamPage::OnBigCameraClick},
        {"ZoomOut", &JamPage::OnSmallCameraClick},
        {"ZoomReset", &JamPage::OnNormalCameraClick},
        {"SaveLevel", &JamPage::On_SaveLevelClick},
        {"InsertLevel", &JamPage::On_InsertLevelClick},
        {"ExchangeLevel", &JamPage::On_ExchangeLevelClick},
        {"GenerateLevel", &JamPage::On_GenerateLevelClick},
        {"GenerateTarget", &JamPage::On_GenerateTargetClick},
        {"GenerateColor", &JamPage::On_GenerateColorClick},
        {"CalculateTarget", &JamPage::On_CalculateTargetClick},
    };
    if (Transform* field = row->transform().Find("RowC/LevelNumber")) {
        if (auto* input = field->gameObject().GetComponent<InputField>()) m_levelNumberField = Ref<InputField>(*input);
    }
    for (const auto& [name, handler] : controls) {
        Button* b = FindButton(*row, name);
        if (!b) {
            DebugLog::LogWarning(std::string("developer row has no button ") + name, kModule);
            continue;
        }
        m_devListeners.emplace_back(Ref<Button>(*b), b->onClick.Add(this, handler));
    }
}

void JamPage::UnwireDeveloperRow() {
    for (auto& [button, id] : m_devListeners) {
        if (Button* b = button.Get()) b->onClick.Remove(id);
    }
    m_devListeners.clear();
}

void JamPage::SetBuildPhase(std::string_view phase) {
    m_testTools = BuildSystemConfig::IsTestToolsOn(phase);
    if (Button* b = m_editorToggle.Get()) b->gameObject().SetActive(m_testTools);
    // The row starts folded away: the play screen stays the player's until the toggle opens it.
    if (GameObject* row = mEditorButtonRoot.Get()) {
        if (!m_testTools) row->SetActive(false);
    }
    // The editor switch only with a stage to edit.
    if (engine::Text* t = mEditorText.Get()) {
        StageScript* stage = Stage();
        t->transform().parent()->gameObject().SetActive(stage != nullptr);
    }
}

void JamPage::OnShowEditorButton() {
    if (!m_testTools) return;
    AudioManager::Click();
    if (GameObject* row = mEditorButtonRoot.Get()) row->SetActive(!row->activeSelf());
}

void JamPage::GoToLevel(int level) {
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    profile.level = level;
    data.SaveProfile(profile);
    Init();
}

void JamPage::Last() { GoToLevel(std::max(1, m_level - 1)); }
void JamPage::Last10() { GoToLevel(m_level <= 10 ? 1 : m_level - 10); }
void JamPage::Next() { GoToLevel(m_level + 1); }
void JamPage::Next10() { GoToLevel(m_level + 10); }

void JamPage::Refresh() {
    DropBoosterCard();
    if (StageScript* s = Stage()) s->mLevel = m_level;
    RefreshCaption();
    if (m_newGame.IsValid()) StopCoroutine(m_newGame);
    if (m_banner.IsValid()) StopCoroutine(m_banner);
    m_banner = {};
    HideBossBanner();
    m_newGame = StartCoroutine(NewGameSequence());
}

void JamPage::On_SwitchEditor() {
    StageScript* stage = Stage();
    if (!stage) return;
    stage->mIsInNewEditing = !stage->mIsInNewEditing;
    Refresh();
    if (engine::Text* t = mEditorText.Get()) t->SetText(stage->mIsInNewEditing ? "Editor:On" : "Editor:Off");
}

namespace {

void ToolTip(const StageScript& stage) {
    if (stage.mToolMessage.empty()) return;
    std::string text = stage.mToolMessage;
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    MessageTips::Show(text, Color::White(), kTipY, kTipTime);
}

// The level tools that write the edited board: only with the editor on.
StageScript* EditingStage(StageScript* stage) {
    if (stage && !stage->mIsInNewEditing) MessageTips::Show("Turn the editor on first", Color::White(), kTipY, kTipTime);
    return stage && stage->mIsInNewEditing ? stage : nullptr;
}

}  // namespace

void JamPage::On_SaveLevelClick() {
    if (StageScript* stage = EditingStage(Stage())) {
        stage->SaveLevelDataInEditor();
        ToolTip(*stage);
    }
}

void JamPage::On_InsertLevelClick() {
    if (StageScript* stage = EditingStage(Stage())) {
        stage->InsertLevel();
        ToolTip(*stage);
    }
}

void JamPage::On_ExchangeLevelClick() {
    StageScript* stage = EditingStage(Stage());
    if (!stage) return;
    const InputField* field = m_levelNumberField.Get();
    stage->mToolMessage.clear();
    if (!stage->ExchangeLevel(field ? field->text() : std::string()) && stage->mToolMessage.empty()) {
        stage->mToolMessage = "Type a level number to exchange with";
    }
    ToolTip(*stage);
}

void JamPage::On_GenerateLevelClick() {
    StageScript* stage = Stage();
    if (!stage) return;
    // A generated board is shown for editing.
    stage->mIsInNewEditing = true;
    if (engine::Text* t = mEditorText.Get()) t->SetText("Editor:On");
    stage->mLevel = m_level;
    stage->GenerateLevel3();
    ToolTip(*stage);
}

void JamPage::On_GenerateTargetClick() {
    StageScript* stage = Stage();
    if (!stage) return;
    stage->mToolMessage.clear();
    if (stage->GenerateNewTarget() && stage->mToolMessage.empty()) stage->mToolMessage = "Targets from the pins";
    ToolTip(*stage);
}

void JamPage::On_GenerateColorClick() {
    if (StageScript* stage = EditingStage(Stage())) {
        stage->mToolMessage.clear();
        if (stage->GenerateColor()) stage->mToolMessage = "Ring colours fit the targets";
        ToolTip(*stage);
    }
}

void JamPage::On_CalculateTargetClick() {
    if (StageScript* stage = Stage()) {
        stage->OnCalculateTargetClick();
        MessageTips::Show("New random targets", Color::White(), kTipY, kTipTime);
    }
}

void JamPage::On_AddNewBoxClick() {
    StageScript* stage = Stage();
    ICollectBoosters* area = stage ? stage->CollectBoosters() : nullptr;
    if (area && area->BoosterAddBox()) AudioManager::PlaySfx("zengjia", kEndSoundVolume);
}

void JamPage::On_DoubleTransporter() {
    StageScript* stage = Stage();
    ICollectBoosters* area = stage ? stage->CollectBoosters() : nullptr;
    if (area && area->BoosterDoubleTransporter()) AudioManager::PlaySfx("zhaopian", kEndSoundVolume);
}

// The next pull of a winning order from the board as it stands pulses; a board that can no longer be
// won says so.
void JamPage::On_Hint() {
    StageScript* stage = Stage();
    if (!stage) return;
    if (stage->ShowHint() < 0) MessageTips::Show("No winning pull from here", Color::White(), kTipY, kTipTime);
}

// The level's end as the collect area reports it, for trying the dialogs without playing.
void JamPage::On_DebugWin() { EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0); }
void JamPage::On_DebugLose() { EventBus::GameState.Invoke(static_cast<int>(GameState::LOSE), 0, 0); }

CameraHandler* JamPage::BoardCamera() const {
    if (CameraHandler* h = mCameraHandler.Get()) return h;
    StageScript* stage = Stage();
    return stage ? stage->RingCameraHandler() : nullptr;
}

void JamPage::OnNormalCameraClick() {
    CameraHandler* cam = BoardCamera();
    StageScript* stage = Stage();
    if (cam && stage) cam->ReSetCamera(stage->GetDefalutCameraSize());
}

void JamPage::OnBigCameraClick() {
    CameraHandler* cam = BoardCamera();
    if (cam && !cam->ChangeSize(-kZoomStep)) ShowTip(enLanguage::KEY_4253);
}

void JamPage::OnSmallCameraClick() {
    CameraHandler* cam = BoardCamera();
    if (cam && !cam->ChangeSize(kZoomStep)) ShowTip(enLanguage::KEY_4252);
}
