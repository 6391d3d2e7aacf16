#include "services/AnalyticsManager.h"

#include "shell/DebugLog.h"

void AnalyticsManager::Init() {
    if (m_inited) return;
    m_inited = true;
    DebugLog::Log("Init: nothing to load, no analytics service is part of this build", LogModule);
}

void AnalyticsManager::Register(std::string_view ticketId) {
    DebugLog::Log("Register " + std::string(ticketId) + ": not sent, no analytics service", LogModule);
}

void AnalyticsManager::Login(std::string_view ticketId) {
    m_ticket = std::string(ticketId);
    DebugLog::Log("Login " + m_ticket + ": not sent, no analytics service", LogModule);
}
