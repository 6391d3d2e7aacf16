/*
 * Turns each custom event into one recorder line, with a params field only when given.
 */
#include "services/EngineAnalytics.h"

void EngineAnalytics::CustomEvent(std::string_view name) { m_recorder.Write(ServiceName, "event", name); }

void EngineAnalytics::CustomEvent(std::string_view name, const AnalyticsParams& params) {
    m_recorder.Write(ServiceName, "event", name, {{"params", params}});
}
