/*
 * Stores the join-notice filter in PrefStore as an integer, where nonzero means on and an absent
 * key reads as on.
 */
#include "persistence/TeamLocalSettings.h"

#include "persistence/PrefStore.h"

bool TeamLocalSettings::FilterJoinInfo() { return PrefStore::Instance().GetInt(KEY_FILTER_JOIN_INFO, 1) != 0; }

void TeamLocalSettings::SetFilterJoinInfo(bool on) { PrefStore::Instance().SetInt(KEY_FILTER_JOIN_INFO, on ? 1 : 0); }
