/*
 * Hands a coroutine to the single runner instance, which then drives it.
 */
#include "ui/AppTaskRunner.h"

engine::CoroutineHandle AppTaskRunner::Run(engine::Coroutine task) {
    AppTaskRunner* runner = Instance();
    if (!runner) return {};
    return runner->StartCoroutine(std::move(task));
}
