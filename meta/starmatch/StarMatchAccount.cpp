/*
 * Supplies the account id a match is stored under, reusing the saved one where it exists.
 */
#include "meta/starmatch/StarMatchAccount.h"

#include "engine/core/Device.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "shell/DebugLog.h"

namespace StarMatchAccount {

std::string EnsureId() {
    DataManager& data = DataManager::Instance();
    AccountInfo& account = data.GetAccountInfo();
    if (account.Id && !account.Id->empty()) return *account.Id;
    const std::string ticket = LocalSettings::TicketId();
    // Without a ticket nothing is saved, so a later call can try again.
    if (ticket.empty()) return {};
    account.Id = IdPrefix + ticket;
    data.SaveAccountInfo(account);
    DebugLog::Log("account id made from the install ticket", "StarMatchDialog");
    return *account.Id;
}

bool CanStart() {
    // Only reads the record: EnsureId has to have run before on a new install.
    const AccountInfo& account = DataManager::Instance().GetAccountInfo();
    return engine::Device::HasInternet() && account.Id && !account.Id->empty();
}

}  // namespace StarMatchAccount
