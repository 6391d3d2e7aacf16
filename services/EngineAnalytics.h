// The engine's own analytics service, as the game uses it: custom events, with or without a parameter
// map. The service is not part of this build; this layer records each event it is sent (service
// "engine", see AnalyticsRecorder).
#pragma once

#include "services/AnalyticsRecorder.h"

#include <string_view>

class EngineAnalytics {
public:
    static constexpr std::string_view ServiceName = "engine";

    explicit EngineAnalytics(AnalyticsRecorder& recorder) : m_recorder(recorder) {}

    // The line has no "params" at all: the service tells an event without parameters from one with an
    // empty map.
    void CustomEvent(std::string_view name);
    void CustomEvent(std::string_view name, const AnalyticsParams& params);

private:
    AnalyticsRecorder& m_recorder;
};
