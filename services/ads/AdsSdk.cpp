/*
 * Plays the part of an ad SDK with house ads: units move from idle through loading to ready or
 * failed, then to showing and back to idle. Loads finish by a timer in OnFrameBegin, while most
 * other outcomes are queued and raised at the start of a later frame, so callers are not called
 * back in the middle of their request. The presenter puts the ad on screen and reports back with
 * the show id it was given. One ad can be on screen at a time, held in m_showing.
 */
#include "services/ads/AdsSdk.h"

#include "engine/core/Device.h"
#include "engine/core/Time.h"
#include "services/ads/AdsSettings.h"
#include "shell/DebugLog.h"

#include <algorithm>

namespace {

AdsSdk::Presenter& AdPresenter() {
    // Created on first use and shared by all instances, so a presenter can be set before an engine
    // or SDK exists and remains when they go.
    static AdsSdk::Presenter presenter;
    return presenter;
}
std::function<void()>& DebuggerPresenter() {
    static std::function<void()> presenter;
    return presenter;
}
const char* AdsKindName(AdsSdk::AdKind kind) { return kind == AdsSdk::AdKind::Rewarded ? "rewarded" : "interstitial"; }

}  // namespace

void AdsSdk::SetPresenter(Presenter presenter) { AdPresenter() = std::move(presenter); }
void AdsSdk::SetDebuggerPresenter(std::function<void()> presenter) { DebuggerPresenter() = std::move(presenter); }

AdsSdk* AdsSdk::Current() {
    engine::Engine* running = engine::Engine::TryCurrent();
    return running ? &running->System<AdsSdk>() : nullptr;
}

AdsSdk* AdsSdk::Find() {
    engine::Engine* running = engine::Engine::TryCurrent();
    // Gives null when there is no engine or no such system, which lets callers test whether a
    // pointer they kept is still the live SDK.
    return running ? running->FindSystem<AdsSdk>() : nullptr;
}

const char* AdsSdk::StateName(UnitState state) {
    switch (state) {
        case UnitState::Idle: return "idle";
        case UnitState::Loading: return "loading";
        case UnitState::Ready: return "ready";
        case UnitState::Showing: return "showing";
        case UnitState::Failed: return "failed";
    }
    return "?";
}

void AdsSdk::SetLoadBehaviour(double fillRate, double loadSeconds, double houseAdSeconds) {
    // Out-of-range input is pulled in: a fill rate of 1.5 becomes 1, a negative load time 0, and a
    // house ad lasts at least 1 second.
    m_fillRate = std::clamp(fillRate, 0.0, 1.0);
    m_loadSeconds = std::max(0.0, loadSeconds);
    m_houseAdSeconds = std::max(1.0, houseAdSeconds);
}

void AdsSdk::InitializeSdk() {
    if (m_initializing) {
        DebugLog::LogWarning("initialise: already initialising", LogModule);
        return;
    }
    if (m_initialized) {
        // Started before (a manager that went and came back): it hears the completion again.
        Queue([this] {
            SdkConfiguration config;
            config.consentDialogState = m_consentRules;
            OnSdkInitializedEvent.Invoke(config);
        });
        return;
    }
    if (!AdsSettings::IsValidSdkKey(m_sdkKey)) {
        DebugLog::LogError("initialise: the SDK key is missing or malformed; ads stay off", LogModule);
        // No completion is queued and no flag is set, so a later call with a valid key can still
        // start the SDK.
        return;
    }
    if (m_userId.empty()) DebugLog::LogWarning("initialise: no user id set", LogModule);
    m_initializing = true;
    DebugLog::Log("initialising (local layer: house ads, no ad network in this build)", LogModule);
    Queue([this] {
        m_initializing = false;
        // Set before the event, so a handler can start a load straight from its completion
        // callback.
        m_initialized = true;
        SdkConfiguration config;
        config.consentDialogState = m_consentRules;
        OnSdkInitializedEvent.Invoke(config);
    });
}

void AdsSdk::Load(const std::string& unitId, AdKind kind) {
    ++m_loadRequests;
    Unit& unit = m_units[unitId];
    unit.kind = kind;
    if (!m_initialized) {
        unit.state = UnitState::Failed;
        unit.lastError = {NotInitialized, "the SDK is not initialised"};
        // Copied for the queued call, which must report this error even if the unit's last error
        // has changed by then.
        const ErrorInfo error = unit.lastError;
        Queue([this, unitId, kind, error] { For(kind).OnAdLoadFailedEvent.Invoke(unitId, error); });
        return;
    }
    if (unit.state == UnitState::Ready) {
        // Already loaded: it says so again, so whoever asked hears that it is ready.
        Queue([this, unitId, kind] { For(kind).OnAdLoadedEvent.Invoke(unitId, AdInfo{}); });
        return;
    }
    // No second load is started: a running one will report by itself, and an ad on screen must be
    // hidden before its unit can load again.
    if (unit.state == UnitState::Loading || unit.state == UnitState::Showing) return;
    unit.state = UnitState::Loading;
    // With a load time of 0 this is due at the next walk over the units in OnFrameBegin.
    unit.loadDue = m_clock + m_loadSeconds;
    ++unit.loads;
}

void AdsSdk::FinishLoad(const std::string& unitId, Unit& unit) {
    const AdKind kind = unit.kind;
    ErrorInfo error;
    if (!engine::Device::HasInternet()) error = {NetworkError, "no network connection"};
    else if (!(m_fillDraw(m_random) < m_fillRate)) error = {NoFill, "no fill"};
    // The network is checked before the draw, so being offline is reported as such whatever the
    // fill rate. A draw fills only when strictly below the rate: at 0.8, a draw of 0.8 is no fill.
    if (error.code != 0) {
        unit.state = UnitState::Failed;
        unit.lastError = error;
        For(kind).OnAdLoadFailedEvent.Invoke(unitId, error);
        return;
    }
    // Changed before the event, so a handler that asks IsReady gets true.
    unit.state = UnitState::Ready;
    ++unit.fills;
    For(kind).OnAdLoadedEvent.Invoke(unitId, AdInfo{});
}

bool AdsSdk::IsReady(const std::string& unitId, AdKind kind) const {
    // Uses find, because indexing would create a unit for an id that was only asked about.
    auto it = m_units.find(unitId);
    return m_initialized && it != m_units.end() && it->second.kind == kind && it->second.state == UnitState::Ready;
}

void AdsSdk::Show(const std::string& unitId, AdKind kind) {
    auto fail = [this, unitId, kind](ErrorInfo error) {
        DebugLog::LogWarning(std::string("show ") + AdsKindName(kind) + ": " + error.message, LogModule);
        Queue([this, unitId, kind, error] { For(kind).OnAdDisplayFailedEvent.Invoke(unitId, error, AdInfo{}); });
    };
    if (!IsReady(unitId, kind)) return fail({AdNotReady, "no ad is ready"});
    if (IsShowing()) return fail({AdNotReady, "another ad is on screen"});
    ShowRequest request;
    request.showId = ++m_nextShowId;
    request.kind = kind;
    request.seconds = m_houseAdSeconds;
    Unit& unit = m_units[unitId];
    unit.state = UnitState::Showing;
    // Filled in before the presenter is called, so a report it makes during that call already
    // matches the show id.
    m_showing = {request.showId, unitId, kind, false};
    if (!AdPresenter() || !AdPresenter()(request)) {
        unit.state = UnitState::Idle;  // the ad is spent either way
        m_showing = {};
        return fail({NoPresenter, "nothing can put the house ad on screen"});
    }
    ++unit.shows;
}

void AdsSdk::ReportDisplayed(int showId) {
    // A late report from an earlier ad carries an old id and is ignored. Zero is refused
    // separately, as it could match an empty m_showing.
    if (showId == 0 || showId != m_showing.showId) return;
    // Copied, since ReportHidden may clear m_showing before the queued call runs.
    const std::string unit = m_showing.unitId;
    const AdKind kind = m_showing.kind;
    Queue([this, unit, kind] { For(kind).OnAdDisplayedEvent.Invoke(unit, AdInfo{}); });
}

void AdsSdk::ReportClicked(int showId) {
    if (showId == 0 || showId != m_showing.showId) return;
    const std::string unit = m_showing.unitId;
    const AdKind kind = m_showing.kind;
    Queue([this, unit, kind] { For(kind).OnAdClickedEvent.Invoke(unit, AdInfo{}); });
}

void AdsSdk::ReportRewardEarned(int showId) {
    if (showId == 0 || showId != m_showing.showId || m_showing.rewarded) return;
    // Allows one reward per show, however often the presenter reports it.
    m_showing.rewarded = true;
    if (m_showing.kind != AdKind::Rewarded) return;
    const std::string unit = m_showing.unitId;
    // The house ad is paid for when it has been watched to its end, and that is when it rewards.
    Queue([this, unit] {
        Rewarded.OnAdRevenuePaidEvent.Invoke(unit, AdInfo{});
        Reward reward;
        reward.amount = 1;
        Rewarded.OnAdReceivedRewardEvent.Invoke(unit, reward, AdInfo{});
    });
}

void AdsSdk::ReportHidden(int showId) {
    if (showId == 0 || showId != m_showing.showId) return;
    const std::string unit = m_showing.unitId;
    const AdKind kind = m_showing.kind;
    // The unit turns idle at once while the event waits in the queue, so a hidden handler can load
    // the next ad immediately.
    if (auto it = m_units.find(unit); it != m_units.end()) it->second.state = UnitState::Idle;
    m_showing = {};
    Queue([this, unit, kind] { For(kind).OnAdHiddenEvent.Invoke(unit, AdInfo{}); });
}

void AdsSdk::ShowMediationDebugger() {
    if (DebuggerPresenter()) DebuggerPresenter()();
    else DebugLog::LogWarning("mediation debugger: no page to show it on", LogModule);
}

std::vector<AdsSdk::UnitReport> AdsSdk::Units() const {
    std::vector<UnitReport> out;
    // The unit ids are left out of the report; a unit is told apart by its kind.
    for (const auto& [id, unit] : m_units) out.push_back({unit.kind, unit.state, unit.loads, unit.fills, unit.shows, unit.lastError});
    return out;
}

void AdsSdk::OnFrameBegin() {
    m_clock += static_cast<double>(engine::Time::unscaledDeltaTime());
    // Calls queued by the callbacks themselves wait for the next frame.
    std::vector<std::function<void()>> calls = std::move(m_queue);
    m_queue.clear();
    for (auto& call : calls) call();
    // Runs after the queued calls, so a load they start with no load time finishes in this same
    // frame. FinishLoad raises its events directly, while this walk is under way.
    for (auto& [id, unit] : m_units) {
        if (unit.state == UnitState::Loading && m_clock + 1e-9 >= unit.loadDue) FinishLoad(id, unit);
    }
}
