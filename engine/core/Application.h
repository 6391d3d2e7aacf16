// The game asking to end itself (the hub's back key on a phone). The front end that runs the frames asks
// QuitRequested() after each one and, when it is set, ends its loop the way a closed window does: the
// frame is drawn, saves are flushed, the engine is torn down. Nothing ends in the middle of a frame.
#pragma once

namespace engine {

class Application {
public:
    // Asks the running engine to stop after this frame; later calls change nothing.
    static void Quit();
    static bool QuitRequested();
    // Forgets a request (tests that keep one engine for several runs).
    static void CancelQuit();
};

}  // namespace engine
