// The application-wide runner of timed sequences: a manager that lives for the whole process (kept
// under "Singleton" through scene loads), so a sequence started on it outlives the page or dialog
// that started it. A sequence that works on scene objects holds Ref handles and checks them after
// every wait, as those objects may be gone by then.
#pragma once

#include "engine/core/Coroutine.h"
#include "shell/Singleton.h"

class AppTaskRunner : public Brisko::Singleton<AppTaskRunner> {
public:
    // Starts `task` on the runner; an invalid handle when there is no runner (no engine, quitting).
    static engine::CoroutineHandle Run(engine::Coroutine task);

    const char* TypeName() const override { return "AppTaskRunner"; }
};
