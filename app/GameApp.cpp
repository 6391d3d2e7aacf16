#include "app/GameApp.h"

#include "app/Autoplay.h"
#include "app/Boot.h"
#include "app/EditorPanel.h"
#include "app/ScriptPlayer.h"
#include "shell/DebugLog.h"
#include "app/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Screen.h"
#include "engine/core/Application.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "shell/managers/Timer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/RegisterUiComponents.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextInput.h"
#include "ui/UIText.h"
#include "config/LocManager.h"
#include "engine/resources/Resources.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/board/LevelStore.h"
#include "engine/resources/SceneFiles.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlImGui.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlServices.h"
#include "meta/ABSelectionDialog.h"
#include "meta/privacy/PrivacySettings.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace app {

namespace {

void FeedPlatformEvent(const engine::PlatformEvent& e, bool& quit) {
    if (e.type == engine::PlatformEventType::AppPause || e.type == engine::PlatformEventType::Quit) {
        // The process may not come back from the background: nothing queued may stay in memory.
        DataManager::Instance().FlushAll();
    }
    if (e.type == engine::PlatformEventType::AppPause) NotifyGameShown(false);
    if (e.type == engine::PlatformEventType::AppResume) NotifyGameShown(true);
    if (e.type == engine::PlatformEventType::Quit) NotifyQuit();
    using engine::Input;
    using T = engine::PlatformEventType;
    switch (e.type) {
        case T::PointerDown: Input::FeedPointerDown(e.pointerId, e.position); break;
        case T::PointerMove: Input::FeedPointerMove(e.pointerId, e.position); break;
        case T::PointerUp: Input::FeedPointerUp(e.pointerId, e.position); break;
        case T::PointerCancel: Input::FeedPointerCancel(e.pointerId); break;
        case T::Wheel: Input::FeedWheel(e.delta); break;
        case T::KeyDown:
            if (!e.repeat) Input::FeedKey(e.key, true);
            break;
        case T::KeyUp: Input::FeedKey(e.key, false); break;
        case T::TextInput: engine::TextInput::FeedText(e.text); break;
        case T::TextEditing: engine::TextInput::FeedComposition(e.text, e.editCursor, e.editLength); break;
        case T::WindowResized: engine::Screen::SetSize(e.size.width, e.size.height); break;
        case T::Quit: quit = true; break;
        default: break;
    }
}

// The --log file: every engine and framework line goes to it as well, until this goes away. Each line
// begins with the seconds since the start ("[  1.234] "). The save thread logs too, so lines are
// written one at a time.
class LogFile {
public:
    bool Open(const std::string& path) {
        if (path.empty()) return true;
        m_file = std::make_unique<std::ofstream>(path, std::ios::app);
        if (!*m_file) return false;
        std::ofstream* file = m_file.get();
        std::mutex* mutex = &m_mutex;
        // Every error line says "error:", so a reader (or a test) finds them all with one search.
        m_sink = engine::Log::AddSink([file, mutex](engine::LogLevel level, std::string_view text) {
            std::lock_guard lock(*mutex);
            *file << engine::Log::TimeStamp();
            if (level == engine::LogLevel::Error && text.find("error:") == std::string_view::npos) *file << "error: ";
            *file << text << '\n';
            file->flush();
        });
        // The framework log writes its own lines; they go to the same file.
        m_listener = DebugLog::AddListener([file, mutex](DebugLog::Level, const std::string&, const std::string& line) {
            std::lock_guard lock(*mutex);
            *file << engine::Log::TimeStamp() << line << '\n';
            file->flush();
        });
        return true;
    }
    ~LogFile() {
        if (m_sink >= 0) engine::Log::RemoveSink(m_sink);
        if (m_listener >= 0) DebugLog::RemoveListener(m_listener);
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<std::ofstream> m_file;
    int m_sink = -1;
    int m_listener = -1;
};

// The --script file, parsed; an error names the file and the line.
bool LoadScript(const std::string& path, InputScript& script, std::string& error) {
    if (path.empty()) return true;
    std::ifstream in(path);
    if (!in) {
        error = "can't read the script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = ParseInputScript(text.str(), path);
    if (!parsed.error.empty()) {
        error = parsed.error;
        return false;
    }
    script = std::move(parsed.script);
    return true;
}

// A folder as the log shows it: relative to where the game was started when it lies below it, so logs
// made on one machine say nothing of its folders.
std::string ShownFolder(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return folder;
    const std::filesystem::path relative = std::filesystem::path(folder).lexically_relative(cwd);
    if (relative.empty() || *relative.begin() == "..") return folder;
    return relative.string();
}

bool ScreenshotDue(const Options& options, long long frame, bool lastFrame) {
    for (const ScreenshotRequest& shot : options.screenshots)
        if (shot.frame == frame || (shot.frame < 0 && lastFrame)) return true;
    return false;
}

// Saves the screenshots asked for at this frame; false when one could not be written.
bool TakeScreenshots(const Options& options, engine::RenderBackend& backend, long long frame, bool lastFrame,
                     std::vector<bool>& taken) {
    bool ok = true;
    for (size_t i = 0; i < options.screenshots.size(); ++i) {
        const ScreenshotRequest& shot = options.screenshots[i];
        if (shot.frame != frame && !(shot.frame < 0 && lastFrame)) continue;
        const std::string file = ScreenshotFileName(shot.file, frame);
        if (backend.SaveScreenshot(file)) {
            engine::Log::Info("knotwell: screenshot " + file + " at frame " + std::to_string(frame));
            taken[i] = true;
        } else {
            engine::Log::Error("knotwell: could not save the screenshot " + file);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int RunGame(const Options& options) {
    LogFile log;
    if (!log.Open(options.logFile)) {
        std::fprintf(stderr, "knotwell: can't open the log file %s\n", options.logFile.c_str());
        return 1;
    }
    InputScript script;
    if (std::string error; !LoadScript(options.scriptFile, script, error)) {
        std::fprintf(stderr, "knotwell: %s\n", error.c_str());
        return 2;
    }

    platform::SdlPlatform sdl;
    platform::SdlPlatformOptions po;
    po.headless = options.headless;
    po.width = options.width;
    po.height = options.height;
    po.dataDir = options.dataDir;
#ifdef KNOTWELL_RESOURCES_DIR
    // A build run from its build folder reads the source tree's resources.
    if (std::filesystem::is_directory(KNOTWELL_RESOURCES_DIR)) po.resourcesDir = KNOTWELL_RESOURCES_DIR;
#endif
    // Edited levels: into --level-dir, else, from a build tree, into the source tree's level sources
    // (data/levels) with the compiled level beside the resources the game reads.
    {
        std::filesystem::path sources;
#ifdef KNOTWELL_RESOURCES_DIR
        const auto repoLevels = std::filesystem::path(KNOTWELL_RESOURCES_DIR).parent_path() / "data" / "levels";
        if (po.resourcesDir == KNOTWELL_RESOURCES_DIR && std::filesystem::is_directory(repoLevels)) sources = repoLevels;
#endif
        std::string error;
        const std::filesystem::path dir = options.levelDir;
        if (!LevelStore::UseFolders(DataManager::Instance(), dir, dir.empty() ? sources : dir, &error)) {
            std::fprintf(stderr, "knotwell: %s\n", error.c_str());
            return 1;
        }
    }
    if (!sdl.Init(po)) {
        std::fprintf(stderr, "knotwell: %s\n", sdl.Error().c_str());
        return 1;
    }
    engine::Log::Info("knotwell: renderer " + sdl.RendererName() + ", data in " + ShownFolder(sdl.Services().DataFolder()));
    // A scene that comes up asks for dozens of pictures at once; made on other threads, they cost its
    // first frames nothing and appear as they are ready.
    sdl.SdlRendererBackend().SetBackgroundTextureLoading(true);

    int exitCode = 0;
    {
        engine::Engine engine;
        engine::Audio::SetDevice(&sdl.Audio());
        engine::Resources::SetRoot(sdl.Services().ResourcesFolder());
        engine::SceneFiles::Install();
        const std::string dataFolder = sdl.Services().DataFolder();
        DataManager::Instance().SetDataFolder(dataFolder);
        PrefStore::Instance().Open(dataFolder);
        LocManager::SetLocaleSource([&sdl] { return sdl.Services().PreferredLocales(); });
        UIText::SetLookup([](int key) { return LocManager::t(key); });
        UIText::SetLanguageSource([] { return LocManager::Instance().CurrentLanguageTag(); });
        engine::TextInput::SetPlatform(&sdl.Services());
        RegisterComponents();
        engine::PixelSize screen = sdl.Renderer().ScreenSize();
        engine::Screen::SetSize(screen.width, screen.height);
        engine::Screen::SetSafeArea(sdl.Services().SafeArea());
        if (options.seed) engine::Random::InitState(*options.seed);
        if (options.startDateTicks) {
            // The clock starts at the given date and runs with the frames, so a run with --fixed-dt
            // sees the same hours and days pass every time.
            const long long start = *options.startDateTicks;
            Timer::SetNowSource([start] {
                const double elapsed = static_cast<double>(engine::Time::unscaledTime());
                return nrbf::DateTime::FromTicks(start + static_cast<long long>(elapsed * nrbf::DateTime::kTicksPerSecond));
            });
        }
        // Links of the privacy pages open in the system's browser; a headless run only logs them.
        if (!options.headless) PrivacySettings::SetLinkOpener([](const std::string& url) { return platform::SdlServices::OpenUrl(url); });
        if (options.offline) {
            engine::Device::SetReachabilitySource([] { return engine::NetworkReachability::NotReachable; });
        } else {
            engine::Device::SetReachabilitySource([] { return platform::SdlServices::NetworkState(); });
        }
        engine.System<engine::Input>();
        auto& render = engine.System<engine::RenderSystem>();
        engine.System<engine::UISystem>().SetTextMeasurer(&sdl.TextMeasurer());
        engine.System<engine::EventSystem>();

        SceneContext context{sdl, options};
        if (!BuildStartScene(context)) {
            exitCode = 1;
        }

        // Scripted input goes into the window's event queue, so it meets the editor panel first as a
        // finger would.
        ScriptPlayer player(std::move(script), [&sdl](const engine::PlatformEvent& e) { sdl.PostEvents({e}); });
        player.SetTyper([&sdl](const std::string& text) {
            engine::PlatformEvent e;
            e.type = engine::PlatformEventType::TextInput;
            e.text = text;
            sdl.PostEvents({e});
        });
        ABSelectionDialog::QuitApplication = [] { engine::Application::Quit(); };
        EditorPanel editor(sdl.Gui());
        Autoplay autoplay(options.autoplay);
        InstallHint();
        std::vector<bool> taken(options.screenshots.size(), false);
        auto last = std::chrono::steady_clock::now();
        bool quit = exitCode != 0;
        double runTime = 0.0;
        std::ofstream frameTimes;
        if (!options.frameTimesFile.empty()) {
            frameTimes.open(options.frameTimesFile, std::ios::trunc);
            if (!frameTimes) {
                engine::Log::Error("knotwell: can't write the frame times to " + options.frameTimesFile);
                exitCode = 1;
                quit = true;
            }
        }
        for (long long frame = 1; !quit; ++frame) {
            const auto frameStart = std::chrono::steady_clock::now();
            player.Feed(frame, runTime);
            for (auto& e : sdl.PollEvents()) {
                if (!editor.TakeEvent(e)) FeedPlatformEvent(e, quit);
            }
            autoplay.Feed(frame);

            float dt;
            auto now = std::chrono::steady_clock::now();
            if (options.fixedDt) {
                dt = *options.fixedDt;
            } else {
                dt = std::chrono::duration<float>(now - last).count();
                if (frame == 1) dt = 1.f / 60.f;
            }
            last = now;
            runTime += dt;
            engine.Tick(dt);
            // The game asked to end (the hub's back key): this frame is the last, as with a closed window.
            if (engine::Application::QuitRequested()) quit = true;
            // Unscaled, so a paused game still writes its saves.
            DataManager::Instance().Tick(engine::Time::unscaledDeltaTime());

            const auto drawStart = std::chrono::steady_clock::now();
            // The editor's widgets see the board as this frame left it; they draw over the scene.
            editor.Frame(dt);
            DrawFrame(context, render);
            editor.Draw();
            auto& backend = sdl.Renderer();
            // The frame a Quit arrived in is drawn too, and is the last one.
            const bool lastFrame = (options.frames >= 0 && frame >= options.frames) || quit;
            if (ScreenshotDue(options, frame, lastFrame) && sdl.SdlRendererBackend().PendingTextures() > 0) {
                // A screenshot shows the whole frame, whatever the picture threads have not made yet.
                sdl.SdlRendererBackend().FinishTextures();
                DrawFrame(context, render);
                editor.Draw();
            }
            // The frame's work, without the screenshot's PNG encoding.
            const auto frameEnd = std::chrono::steady_clock::now();
            if (!TakeScreenshots(options, backend, frame, lastFrame, taken)) exitCode = 1;
            const auto presentStart = std::chrono::steady_clock::now();
            backend.Present();
            if (frameTimes.is_open()) {
                using Ms = std::chrono::duration<double, std::milli>;
                const double tick = Ms(drawStart - frameStart).count();
                const double draw = Ms(frameEnd - drawStart).count();
                const double present = Ms(std::chrono::steady_clock::now() - presentStart).count();
                char line[96];
                std::snprintf(line, sizeof line, "%lld %.3f %.3f %.3f %.3f ", frame, tick + draw + present, tick, draw,
                              present);
                const std::string& scene = engine::SceneManager::GetActiveScene().name();
                frameTimes << line << (scene.empty() ? "-" : scene) << '\n';
            }
            if (lastFrame) quit = true;

            if (!options.headless && !options.fixedDt) {
                // Vsync paces most displays; this only keeps a runaway loop from burning a core.
                int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
                auto frameEnd = now + std::chrono::microseconds(1000000 / fps);
                if (std::chrono::steady_clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
            }
        }
        // A shot that was asked for and never came (the window closed first) is a failed run, not a quiet one.
        for (size_t i = 0; i < taken.size(); ++i) {
            if (taken[i] || exitCode != 0) continue;
            engine::Log::Error("knotwell: the screenshot " + options.screenshots[i].file + " was never taken (the run ended first)");
            exitCode = 1;
        }
        DataManager::Instance().FlushAll();
        NotifyQuit();
        engine.Clear();
        engine::Audio::SetDevice(nullptr);
    }
    sdl.Shutdown();
    return exitCode;
}

}  // namespace app
