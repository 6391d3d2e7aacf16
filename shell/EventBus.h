// The game's main hub: one static typed event per message. The board, the collect area, the game page,
// the dialogs, the timers and the counters talk through it without holding references to each other.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "shell/Event.h"
#include "shell/ItemCount.h"

#include <chrono>
#include <string>

struct ChatRecord;

// The event classes, named after their argument lists.
using eVoid = Event<>;
using eBool = Event<bool>;
using eInt = Event<int>;
using eIntInt = Event<int, int>;
using eIntIntInt = Event<int, int, int>;
using eBoolInt = Event<bool, int>;
using eObj = Event<engine::Component*>;
using eObjInt = Event<engine::Component*, int>;
using eStrInt = Event<const std::string&, int>;
using eTime = Event<std::chrono::system_clock::time_point>;
using eItemPos = Event<const ItemCount&, const engine::Vector3&>;
using ePos = Event<const engine::Vector3&>;
using eIntBoolBool = Event<int, bool, bool>;
using eChat = Event<const ChatRecord*, bool>;

struct EventBus {
    // area, level
    static inline eIntInt NewGame;
    static inline eIntInt NextGame;
    // state (GameState), param, steps
    static inline eIntIntInt GameState;
    // the level just won: raised once per win by the game page, after the profile has moved on (the
    // GameState win itself may be reported more than once)
    static inline eInt LevelWon;
    // fail reason (GameFailReason), revive type (GameReviveType)
    static inline eIntInt Revive;
    // the pin that lost its last ring
    static inline eObj UnPin;
    // the ring released from its last pins (or cut free)
    static inline eObj CollectRing;
    static inline eVoid ClickPin;
    // the board object a tap hit
    static inline eObj ClickStageObj;
    // screen position of a simple tap
    static inline ePos CameraClick;
    // booster id, active, first use
    static inline eIntBoolBool ActivateProp;
    static inline eBool SettleProp;
    // booster id, count change
    static inline eIntInt GetProp;
    static inline eVoid ProfileChange;
    // lives, seconds until the next life
    static inline eIntInt LifeUpdate;
    static inline eTime TimeTick;
    static inline eItemPos FlyAward;
    // page, tab, section
    static inline eIntIntInt Navigate;
    static inline eBool BuildMode;
    static inline eVoid AccountInfo;
    static inline eVoid GroupInfo;
    static inline eBool ChatSocket;
    static inline eChat ChatMessage;
};
