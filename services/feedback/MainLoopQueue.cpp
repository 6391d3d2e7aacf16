#include "services/feedback/MainLoopQueue.h"

void MainLoopQueue::Inbox::Post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
}

std::vector<std::function<void()>> MainLoopQueue::Inbox::Take() {
    std::lock_guard lock(m_mutex);
    std::vector<std::function<void()>> out;
    out.swap(m_work);
    return out;
}

std::shared_ptr<MainLoopQueue::Inbox> MainLoopQueue::Current() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->System<MainLoopQueue>().m_inbox;
}

void MainLoopQueue::OnFrameBegin() {
    // Taken as a batch: work posted while these run waits for the next frame.
    for (auto& work : m_inbox->Take()) {
        if (work) work();
    }
}
