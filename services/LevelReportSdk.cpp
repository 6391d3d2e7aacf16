/*
 * Records start-up and level notices as recorder lines, and holds the listeners that wait for
 * start-up. The three level notices share one helper that builds their fields, so their lines
 * differ in name only. The helper does not look at the ready flag, so a notice sent before Init is
 * recorded too.
 */
#include "services/LevelReportSdk.h"

void LevelReportSdk::AddReadyListener(ReadyListener listener) {
    // Calling an empty std::function throws, so it is dropped here and Init can call the stored
    // ones unchecked.
    if (!listener) return;
    if (m_ready) {
        listener();
        return;
    }
    m_readyListeners.push_back(std::move(listener));
}

void LevelReportSdk::Init() {
    m_recorder.Write(ServiceName, "call", "init");
    // A repeated Init has been recorded by now, but runs no listener again.
    if (m_ready) return;
    m_ready = true;
    // Taken out first: a listener may add another, which then runs at once.
    std::vector<ReadyListener> listeners = std::move(m_readyListeners);
    // A moved-from vector has no specified content; clearing makes it empty for certain.
    m_readyListeners.clear();
    for (auto& listener : listeners) listener();
}

void LevelReportSdk::LevelStarted(LevelType type, int level, const std::optional<AnalyticsParams>& attributes,
                                  std::string_view detail) {
    Level("levelStarted", type, level, attributes, detail);
}

void LevelReportSdk::LevelCompleted(LevelType type, int level, const std::optional<AnalyticsParams>& attributes,
                                    std::string_view detail) {
    Level("levelCompleted", type, level, attributes, detail);
}

void LevelReportSdk::LevelFailed(LevelType type, int level, const std::optional<AnalyticsParams>& attributes,
                                 std::string_view detail) {
    Level("levelFailed", type, level, attributes, detail);
}

void LevelReportSdk::Level(std::string_view name, LevelType type, int level,
                           const std::optional<AnalyticsParams>& attributes, std::string_view detail) {
    AnalyticsRecorder::Fields fields;
    switch (type) {
    case LevelType::Regular: fields["levelType"] = "regular"; break;
    }
    fields["level"] = level;
    fields["attributes"] = attributes ? AnalyticsRecorder::Fields(*attributes) : AnalyticsRecorder::Fields();
    fields["detail"] = detail;
    m_recorder.Write(ServiceName, "call", name, fields);
}
