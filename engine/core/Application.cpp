/*
 * Keeps the quit request as a flag on the current engine. With no engine, Quit and CancelQuit do
 * nothing and QuitRequested is false; only the first request is logged.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Application::Quit() {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->m_quitRequested) return;
    engine->m_quitRequested = true;
    Log::Info("Application: quit requested");
}

bool Application::QuitRequested() {
    Engine* engine = Engine::TryCurrent();
    return engine && engine->m_quitRequested;
}

void Application::CancelQuit() {
    if (Engine* engine = Engine::TryCurrent()) engine->m_quitRequested = false;
}

}  // namespace engine
