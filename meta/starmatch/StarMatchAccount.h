// The account the star match needs. There is no account service in this game, so the id is made once,
// locally, from the install's ticket, and kept in the saved account record; the names stay the
// nickname dialog's.
#pragma once

#include <string>

namespace StarMatchAccount {

constexpr const char* IdPrefix = "local-";

// The account id, made and saved first when the record has none.
std::string EnsureId();
// Whether the match may start: a connection and an account id.
bool CanStart();

}  // namespace StarMatchAccount
