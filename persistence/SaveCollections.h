// Save files whose root is a plain collection rather than a record class.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/LifeBankRecord.h"
#include "persistence/NpcStatus.h"
#include "persistence/StarMatchRecord.h"

#include <cstdint>
#include <map>
#include <string>

using GamePropsMap = std::map<int32_t, int32_t>;           // "gameprops_{id}.dat": item id -> count
using LifeBankList = nrbf::List<LifeBankRecord>;           // "lifebank.dat"
using BlackList = nrbf::List<std::string>;                 // "blacklist.dat": blocked user ids
using StarMatchList = nrbf::List<StarMatchRecord>;         // "star_match.dat"
using NpcStatusMap = std::map<int32_t, NpcStatus>;         // "npcstatus.dat": opponent id -> record
using TimerMap = std::map<int32_t, nrbf::DateTime>;        // "timer.dat", "propTimer.dat"
using DiscoveryMap = std::map<int32_t, bool>;              // "discovery_*.dat": id -> collected
