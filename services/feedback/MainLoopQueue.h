// Work handed to the main loop from other threads: a worker posts a function, and the frame runs it at
// its start, on the main thread, where scene objects may be touched. The queue is an engine system, so
// it lives and dies with the engine; a worker holds only the inbox, which outlives the engine when it
// has to, so a result that arrives after the game is gone is dropped instead of touching freed memory.
#pragma once

#include "engine/core/Engine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class MainLoopQueue : public engine::EngineSystem {
public:
    static constexpr int kOrder = -100;  // before input, so a result is seen by this frame's updates

    class Inbox {
    public:
        // Any thread. Posts to an inbox whose engine is gone are kept and never run.
        void Post(std::function<void()> work);

    private:
        friend class MainLoopQueue;
        std::vector<std::function<void()>> Take();
        std::mutex m_mutex;
        std::vector<std::function<void()>> m_work;
    };

    // The running engine's inbox (main thread only); null without an engine.
    static std::shared_ptr<Inbox> Current();

    // Runs what was posted before this frame, in posting order.
    void OnFrameBegin() override;

private:
    std::shared_ptr<Inbox> m_inbox = std::make_shared<Inbox>();
};
