// The publisher's level-reporting SDK as the game uses it: a ready listener, start-up, and a notice
// when a level starts, is completed or fails. The SDK is not part of this build; this layer records
// each call it is sent (service "levelreport", see AnalyticsRecorder). It is ready as soon as it has
// started, so its ready listeners hear of it within Init.
#pragma once

#include "services/AnalyticsRecorder.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class LevelReportSdk {
public:
    static constexpr std::string_view ServiceName = "levelreport";

    enum class LevelType { Regular };
    using ReadyListener = std::function<void()>;

    explicit LevelReportSdk(AnalyticsRecorder& recorder) : m_recorder(recorder) {}

    // A listener added once the SDK is ready hears of it at once, as it would have missed the moment.
    void AddReadyListener(ReadyListener listener);
    void Init();
    bool IsReady() const { return m_ready; }

    // `attributes` may be left out (null in the line); `detail` is the SDK's free text field.
    void LevelStarted(LevelType type, int level, const std::optional<AnalyticsParams>& attributes,
                      std::string_view detail);
    void LevelCompleted(LevelType type, int level, const std::optional<AnalyticsParams>& attributes,
                        std::string_view detail);
    void LevelFailed(LevelType type, int level, const std::optional<AnalyticsParams>& attributes,
                     std::string_view detail);

private:
    void Level(std::string_view name, LevelType type, int level, const std::optional<AnalyticsParams>& attributes,
               std::string_view detail);

    AnalyticsRecorder& m_recorder;
    bool m_ready = false;
    std::vector<ReadyListener> m_readyListeners;
};
