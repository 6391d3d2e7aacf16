#include "engine/core/CoroutineScheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

using detail::CoroutineTask;
using detail::WaitKind;

namespace {
// Float clocks: a wait of 0.5 s in steps of 0.1 must not miss its frame by a rounding error.
constexpr double kTimeEpsilon = 1e-5;

bool ObjectGone(ObjectId id) {
    Object* o = ObjectRegistry::Resolve(id);
    return !o || o->IsDestroyPending();
}
}  // namespace

CoroutineScheduler::~CoroutineScheduler() {
    // Frames die with the engine; their locals' destructors may still look around, so mark first.
    ++m_depth;
    for (auto& task : m_tasks) {
        task->running = false;
        End(*task);
    }
    m_tasks.clear();
}

CoroutineHandle CoroutineScheduler::Start(Component& owner, Coroutine coroutine) {
    if (coroutine.IsDone()) {
        Log::Warning("StartCoroutine: the coroutine is empty or already finished; nothing starts");
        return {};
    }
    if (!owner.isActiveAndEnabled()) {
        Log::Error("StartCoroutine: the owner is inactive or disabled, so the coroutine does not start; start it "
                   "from OnEnable or after activating the object");
        return {};
    }
    auto owned = std::make_unique<CoroutineTask>();
    CoroutineTask& task = *owned;
    task.id = m_nextId++;
    task.owner = owner.GetInstanceID();
    task.ownerDeactivations = owner.DeactivationCount();
    task.root = std::move(coroutine);
    task.leaf = task.root.m_handle;
    task.root.m_handle.promise().task = &task;
    m_tasks.push_back(std::move(owned));
    const uint64_t id = task.id;
    Resume(task);
    if (m_depth == 0) Sweep();
    return {id};
}

bool CoroutineScheduler::Stop(const Component& owner, CoroutineHandle handle) {
    CoroutineTask* task = Find(handle.id);
    if (!task || task->ended || task->stopRequested) return false;
    if (!(task->owner == owner.GetInstanceID())) {
        Log::Warning("StopCoroutine: that coroutine was started by another component; call StopCoroutine on it");
        return false;
    }
    End(*task);
    if (m_depth == 0) Sweep();
    return true;
}

int CoroutineScheduler::StopAll(const Component& owner) {
    int stopped = 0;
    const ObjectId id = owner.GetInstanceID();
    ++m_depth;  // frame destructors may start or stop coroutines while we walk the list
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        CoroutineTask& task = *m_tasks[i];
        if (task.ended || task.stopRequested || !(task.owner == id)) continue;
        End(task);
        ++stopped;
    }
    --m_depth;
    if (m_depth == 0) Sweep();
    return stopped;
}

bool CoroutineScheduler::IsRunning(CoroutineHandle handle) const {
    const CoroutineTask* task = Find(handle.id);
    return task && !task->ended && !task->stopRequested;
}

size_t CoroutineScheduler::RunningCount() const {
    size_t n = 0;
    for (const auto& task : m_tasks) n += (!task->ended && !task->stopRequested) ? 1 : 0;
    return n;
}

void CoroutineScheduler::OnFixedStep() { Pass(Phase::FixedStep); }
void CoroutineScheduler::OnAfterUpdate() { Pass(Phase::AfterUpdate); }
void CoroutineScheduler::OnFrameEnd() { Pass(Phase::FrameEnd); }

void CoroutineScheduler::Pass(Phase phase) {
    ++m_depth;
    // Coroutines started during the pass have already run their first part; they wait for the next one.
    const size_t n = m_tasks.size();
    for (size_t i = 0; i < n; ++i) {
        CoroutineTask* task = m_tasks[i].get();  // tasks live on the heap: the vector may grow meanwhile
        if (task->ended) continue;
        // A physics step only wakes fixed-step waits; owners are checked before anything resumes.
        if (phase == Phase::FixedStep && task->wait.kind != WaitKind::FixedStep) continue;
        if (!OwnersAlive(*task)) {
            End(*task);
            continue;
        }
        if (phase == Phase::FrameEnd || !Ready(*task, phase)) continue;
        Resume(*task);
    }
    --m_depth;
    if (m_depth == 0) Sweep();
}

bool CoroutineScheduler::OwnersAlive(const CoroutineTask& task) const {
    auto* owner = static_cast<Component*>(ObjectRegistry::Resolve(task.owner));
    if (!owner || !owner->isActiveAndEnabled()) return false;
    // Disabled and enabled again between two passes still ends it, as the disable alone would have.
    if (owner->DeactivationCount() != task.ownerDeactivations) return false;
    // A nested coroutine of another object must not run once that object is gone.
    for (Coroutine::Handle h = task.root.m_handle; h; h = h.promise().child) {
        const ObjectId frameOwner = h.promise().owner;
        if (!frameOwner.IsNull() && ObjectGone(frameOwner)) return false;
    }
    return true;
}

bool CoroutineScheduler::Ready(CoroutineTask& task, Phase phase) {
    detail::WaitState& w = task.wait;
    const TimeState& t = Time::State();
    if (w.kind == WaitKind::FixedStep) return phase == Phase::FixedStep && t.fixedStepCount > w.stamp;
    if (phase != Phase::AfterUpdate) return false;
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::Frame: return t.frameCount > w.stamp;
        case WaitKind::Seconds: return static_cast<double>(t.time) - w.since + kTimeEpsilon >= w.seconds;
        case WaitKind::Realtime: return static_cast<double>(t.unscaledTime) - w.since + kTimeEpsilon >= w.seconds;
        case WaitKind::Until: return !w.predicate || w.predicate();
        case WaitKind::While: return !w.predicate || !w.predicate();
        case WaitKind::Tween: return !w.tween || detail::TweenAwaiter::Settled(*w.tween);
        case WaitKind::Task: return !IsRunning({w.taskId});
        case WaitKind::FixedStep: break;
    }
    return false;
}

void CoroutineScheduler::Resume(CoroutineTask& task) {
    if (task.ended) return;
    if (!task.leaf || task.leaf.done() || task.stopRequested) {
        End(task);
        return;
    }
    task.wait = {};
    task.running = true;
    ++m_depth;
    std::coroutine_handle<> leaf = task.leaf;
    leaf.resume();
    --m_depth;
    task.running = false;
    if (task.failed || task.stopRequested || task.root.IsDone()) End(task);
}

void CoroutineScheduler::End(CoroutineTask& task) {
    if (task.ended) return;
    if (task.running) {
        // Stopped from inside itself: it ends when it next suspends.
        task.stopRequested = true;
        return;
    }
    task.ended = true;
    m_needsSweep = true;
    task.wait = {};
    task.leaf = nullptr;
    // Destroying the root frame destroys the nested frames it awaits, innermost last.
    Coroutine dying = std::move(task.root);
}

void CoroutineScheduler::Sweep() {
    if (!m_needsSweep) return;
    m_needsSweep = false;
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), [](const auto& t) { return t->ended; }),
                  m_tasks.end());
}

CoroutineTask* CoroutineScheduler::Find(uint64_t id) const {
    if (id == 0) return nullptr;
    auto it = std::lower_bound(m_tasks.begin(), m_tasks.end(), id,
                               [](const std::unique_ptr<CoroutineTask>& t, uint64_t v) { return t->id < v; });
    return (it != m_tasks.end() && (*it)->id == id) ? it->get() : nullptr;
}

}  // namespace engine
