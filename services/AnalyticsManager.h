// The analytics services. None is part of this build: the manager keeps the boot's calls (Init, the
// one-time registration, the login with the install ticket) and logs each of them, so nothing is sent
// and nothing is pretended.
#pragma once

#include "shell/Singleton.h"

#include <string>
#include <string_view>

class AnalyticsManager : public Brisko::Singleton<AnalyticsManager> {
public:
    static constexpr const char* LogModule = "AnalyticsManager";

    void Init();
    void Register(std::string_view ticketId);
    void Login(std::string_view ticketId);

    bool IsInited() const { return m_inited; }
    // The ticket of the last login; empty before it.
    const std::string& LoggedInTicket() const { return m_ticket; }

private:
    bool m_inited = false;
    std::string m_ticket;
};
