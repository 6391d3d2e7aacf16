/*
 * Finds picture files, turns them into textures and keeps these by file and, for SVGs asked for at
 * a size, by that size. Get loads on the spot unless background loading is on; then sized SVGs
 * become jobs for worker threads, and another size of the same picture, or nothing, is drawn until
 * the result is uploaded. Workers touch only the job queue and the jobs, sharing their results
 * under m_mutex; the maps and the textures belong to the calling thread. Trim drops entries by the
 * frame number they were last used in.
 */
#include "platform/sdl/SdlTextureCache.h"

#include "platform/sdl/SdlLog.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {
constexpr const char* kTextureCacheModule = "SdlTextures";
constexpr int kMaxRaster = 4096;
constexpr uint64_t kUnusedTextureFrames = 600;
// What one frame may spend on turning finished pictures into textures.
constexpr double kUploadBudgetMs = 6.0;
// A size asked for this long without a break gets its own raster even when a near one would do.
constexpr uint64_t kSettleFrames = 30;
// A raster within these factors of the asked size draws well enough while the size settles.
constexpr float kNearBelow = 0.8f;
constexpr float kNearAbove = 2.f;
// A raster that another size of its picture has replaced goes after this long unused.
constexpr uint64_t kReplacedFrames = 60;
// Background pictures asked for and then no longer: given up after this long.
constexpr uint64_t kAbandonedFrames = 30;

// Runs on workers as well as on the calling thread, so it uses no members. The stream reads the
// source in place, so the string must outlive the call. The caller owns the surface; null means
// failure.
SDL_Surface* RasterizeSvg(const std::string& source, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
}

// Only s is lowered, so the suffix must be given in lower case.
bool EndsWithIgnoreCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
    }
    return true;
}
}  // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, std::string resourcesDir)
    : m_renderer(renderer), m_resourcesDir(std::move(resourcesDir)) {}

// Frees a raster nobody collected, for instance when the entry was dropped while the worker was
// busy. TakeJob sets the pointer to null when it takes the surface over.
SdlTextureCache::Job::~Job() {
    if (surface) SDL_FreeSurface(surface);
}

SdlTextureCache::~SdlTextureCache() {
    // The threads use the mutex and the queue of this object, so they must have ended before any
    // member goes.
    StopWorkers();
    Clear();
}

// Draws a few tiny textures once, so that the driver does its first-use work here and not in a
// visible frame. The sides pair power-of-two and other lengths in each combination.
void SdlTextureCache::WarmUp() {
    if (!m_renderer) return;
    const int sides[][2] = {{3, 3}, {4, 4}, {4, 3}, {3, 4}};
    std::vector<SDL_Texture*> made;
    for (const auto& side : sides) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side[0], side[1], 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) continue;
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 128));
        if (SDL_Texture* texture = Upload("warm-up", surface)) made.push_back(texture);
    }
    // Nearly transparent, so nothing shows even if a frame were presented now.
    const SDL_Color tint{255, 255, 255, 1};
    const SDL_Vertex triangle[3] = {{{0.f, 0.f}, tint, {0.f, 0.f}}, {{2.f, 0.f}, tint, {1.f, 0.f}},
                                    {{0.f, 2.f}, tint, {0.f, 1.f}}};
    for (SDL_Texture* texture : made) SDL_RenderGeometry(m_renderer, texture, triangle, 3, nullptr, 0);
    // Geometry without a texture is a case of its own for the driver, so it is drawn once too.
    SDL_RenderGeometry(m_renderer, nullptr, triangle, 3, nullptr, 0);
    // Reading a pixel back waits until the driver has run the draws, compiling what they need.
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(m_renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    for (SDL_Texture* texture : made) SDL_DestroyTexture(texture);
}

void SdlTextureCache::SetBackgroundLoading(bool on) {
    if (on == m_background) return;
    // Must come before StopWorkers: it queues jobs and waits for them, and without workers that
    // wait would not end.
    if (!on) FinishPending();
    m_background = on;
    if (on) StartWorkers();
    else StopWorkers();
}

void SdlTextureCache::StartWorkers() {
    if (!m_workers.empty()) return;
    m_stop = false;
    // Half the cores at most: the frame and the GL driver need the rest.
    const unsigned cores = std::thread::hardware_concurrency();
    // 8 cores give 4, cut to 3; 2 cores give 1. An unknown count is reported as 0 and still gives
    // one worker.
    const unsigned count = std::clamp(cores / 2, 1u, 3u);
    for (unsigned i = 0; i < count; ++i) m_workers.emplace_back([this] { RunWorker(); });
}

void SdlTextureCache::StopWorkers() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a worker that has just tested the condition cannot miss the
        // wake-up and sleep on.
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    m_workers.clear();
    // Jobs nobody started are made here, so that no entry waits forever.
    std::deque<std::shared_ptr<Job>> left;
    {
        std::lock_guard lock(m_mutex);
        left.swap(m_jobs);
    }
    for (const std::shared_ptr<Job>& job : left) {
        // The threads have ended, so a count of one means only this list holds the job and its
        // entry is gone.
        if (job.use_count() == 1) continue;
        SDL_Surface* surface = RasterizeSvg(*job->source, job->width, job->height);
        std::lock_guard lock(m_mutex);
        job->surface = surface;
        if (!surface) job->error = IMG_GetError();
        job->done = true;
    }
}

void SdlTextureCache::RunWorker() {
    // Behind the frame: a picture may come a frame later, the frame must not.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // Tested before the queue, so a stop leaves the remaining jobs to StopWorkers.
        if (m_stop) return;
        std::shared_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (job.use_count() == 1) continue;  // the frame no longer wants it
        // Rasterizing without the lock lets other workers take jobs and the frame check results
        // meanwhile. The fields read here do not change once the job is queued.
        lock.unlock();
        SDL_Surface* surface = RasterizeSvg(*job->source, job->width, job->height);
        // SDL keeps its error text per thread, so it has to be fetched on the thread that failed.
        std::string error = surface ? std::string() : std::string(IMG_GetError());
        lock.lock();
        job->surface = surface;
        job->error = std::move(error);
        job->done = true;
        m_finished.notify_all();
    }
}

// Counts running jobs and also sizes that have no job yet because a near raster stands in for
// them. Only GetInBackground sets file, so pictures loaded on the spot are left out.
size_t SdlTextureCache::Pending() const {
    size_t n = 0;
    for (const auto& [key, entry] : m_textures) n += entry.job || (!entry.texture && !entry.failed && !entry.file.empty());
    return n;
}

void SdlTextureCache::StartJob(Entry& entry) {
    auto job = std::make_shared<Job>();
    job->file = entry.file;
    // Read on the calling thread; the job shares the text, so Clear can drop the cache's own
    // reference while a worker still reads it.
    job->source = SvgSource(entry.file);
    job->width = entry.width;
    job->height = entry.height;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
    }
    m_work.notify_one();
    // Until here the local pointer counts as the second owner, so a worker that picks the job up
    // at once does not take it for abandoned.
    entry.job = std::move(job);
}

// Picks the narrowest raster that covers the asked size, since shrinking looks better than
// stretching, or else the widest there is. With 64, 128 and 256 square at hand, 100 gets 128 and
// 300 gets 256.
const SdlTextureCache::Entry* SdlTextureCache::Substitute(const std::string& file, int width, int height) const {
    auto it = m_byFile.find(file);
    if (it == m_byFile.end()) return nullptr;
    const Entry* larger = nullptr;
    const Entry* largest = nullptr;
    for (const Entry* e : it->second) {
        if (!e->texture) continue;
        if (e->width >= width && e->height >= height && (!larger || e->width < larger->width)) larger = e;
        if (!largest || e->width > largest->width) largest = e;
    }
    return larger ? larger : largest;
}

void SdlTextureCache::Forget(std::unordered_map<std::string, Entry>::iterator it) {
    Entry& entry = it->second;
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    // m_byFile holds plain pointers to the map's entries, so this one must be taken out before the
    // entry is erased.
    if (auto byFile = m_byFile.find(entry.file); byFile != m_byFile.end()) {
        std::erase(byFile->second, &entry);
        if (byFile->second.empty()) m_byFile.erase(byFile);
    }
    // A job still running keeps itself; its raster is freed when it ends.
    m_textures.erase(it);
}

// Returns what can be drawn now: the exact raster, else a substitute, else null. It also moves the
// exact one along, from a new entry to a job to a texture, a step at a time over the frames.
SDL_Texture* SdlTextureCache::GetInBackground(const std::string& key, const std::string& file, int width, int height,
                                              uint64_t frame) {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) {
        Entry fresh;
        fresh.file = file;
        fresh.width = width;
        fresh.height = height;
        fresh.wantedSince = frame;
        fresh.lastUsed = frame;
        it = m_textures.emplace(key, std::move(fresh)).first;
        // The pointer stays valid as the map grows, since an unordered_map does not move its
        // elements.
        m_byFile[file].push_back(&it->second);
    }
    Entry& entry = it->second;
    // Last used in frame 10 and asked for in 11 is unbroken; asked for in 12 it starts over.
    if (entry.lastUsed + 1 < frame) entry.wantedSince = frame;  // a break starts the wait again
    entry.lastUsed = frame;
    if (entry.texture || entry.failed) return entry.texture;
    if (entry.job) {
        if (frame != m_uploadFrame) {
            m_uploadFrame = frame;
            m_uploadMs = 0.0;
        }
        // Tested before the work, so one upload may run past the budget, but the next then waits
        // for another frame.
        if (m_uploadMs < kUploadBudgetMs) {
            const auto start = std::chrono::steady_clock::now();
            const bool taken = TakeJob(entry, false);
            m_uploadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (taken) {
                entry.failed = !entry.texture;
                if (entry.texture) return entry.texture;
            }
        }
    }
    const Entry* near = Substitute(file, width, height);
    if (!entry.job && !entry.failed) {
        // For a request 100 wide and high, a raster 80 to 200 wide and at least 80 high will do.
        // While a size is being animated this saves a raster for every step.
        const bool nearEnough = near && near->width >= kNearBelow * static_cast<float>(width) &&
                                near->height >= kNearBelow * static_cast<float>(height) &&
                                near->width <= kNearAbove * static_cast<float>(width);
        // Wanted without a break since frame 100, the exact size is started in frame 130.
        if (!nearEnough || frame - entry.wantedSince >= kSettleFrames) StartJob(entry);
    }
    return near ? near->texture : nullptr;
}


// False means only that the job is not done yet. True means it was collected, perhaps without a
// texture, and the callers then mark the entry as failed.
bool SdlTextureCache::TakeJob(Entry& entry, bool wait) {
    SDL_Surface* surface = nullptr;
    std::string error;
    {
        std::unique_lock lock(m_mutex);
        if (wait) m_finished.wait(lock, [&] { return entry.job->done; });
        if (!entry.job->done) return false;
        surface = entry.job->surface;
        error = entry.job->error;
        // Hands the surface over: from here Upload frees it, and the job's destructor must not.
        entry.job->surface = nullptr;
    }
    // Copied, because the reset below may destroy the job that holds the name.
    const std::string file = entry.job->file;
    entry.job.reset();
    if (!surface) {
        LogWarningOnce(kTextureCacheModule, file, "cannot load picture " + file + ": " + error);
        return true;
    }
    entry.texture = Upload(file, surface);
    return true;
}

void SdlTextureCache::FinishPending() {
    // All jobs are queued before the first wait, so the workers can share them out.
    for (auto& [key, entry] : m_textures)
        if (!entry.job && !entry.texture && !entry.failed && !entry.file.empty()) StartJob(entry);
    for (auto& [key, entry] : m_textures) {
        if (!entry.job) continue;
        TakeJob(entry, true);
        entry.failed = !entry.texture;
    }
}

// Rounds up to one of eight steps per doubling, so that slightly different sizes share a raster.
// For 100 the octave is 64 and the step 8, giving 104; for 1000 they are 512 and 64, giving 1024.
// Up to 16 sizes stay exact, and the smallest result is 1.
int SdlTextureCache::QuantizeSize(int size) {
    if (size <= 16) return std::max(size, 1);
    int octave = 1;
    while (octave * 2 <= size) octave *= 2;
    int step = std::max(1, octave / 8);
    return std::min((size + step - 1) / step * step, kMaxRaster);
}

// Misses are remembered as well, as an empty string, so a file added later is found only after
// Clear.
std::string SdlTextureCache::ResolvePath(const std::string& path) {
    if (auto it = m_resolved.find(path); it != m_resolved.end()) return it->second;
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string found;
    std::vector<fs::path> candidates;
    fs::path p(path);
    if (p.is_absolute()) candidates.push_back(p);
    else if (!m_resourcesDir.empty()) candidates.push_back(fs::path(m_resourcesDir) / p);
    else candidates.push_back(p);
    if (!p.has_extension()) {
        fs::path base = candidates.front();
        // The exact name is tried first, then the SVG before the PNG.
        candidates.push_back(fs::path(base.string() + ".svg"));
        candidates.push_back(fs::path(base.string() + ".png"));
    }
    for (const fs::path& c : candidates) {
        if (fs::is_regular_file(c, ec)) {
            found = c.string();
            break;
        }
    }
    m_resolved[path] = found;
    return found;
}

std::shared_ptr<const std::string> SdlTextureCache::SvgSource(const std::string& file) {
    auto it = m_svgSources.find(file);
    if (it == m_svgSources.end()) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // An unreadable file is kept as an empty source, and its raster then fails like that of a
        // broken picture.
        it = m_svgSources.emplace(file, std::make_shared<const std::string>(ss.str())).first;
    }
    return it->second;
}

SDL_Texture* SdlTextureCache::Load(const std::string& file, bool svg, int width, int height) {
    SDL_Surface* surface = svg ? RasterizeSvg(*SvgSource(file), width, height) : IMG_Load(file.c_str());
    if (!surface) {
        LogWarningOnce(kTextureCacheModule, file, "cannot load picture " + file + ": " + IMG_GetError());
        return nullptr;
    }
    return Upload(file, surface);
}

// Takes the surface over and frees it whether or not the texture can be made, so callers must not
// touch it afterwards.
SDL_Texture* SdlTextureCache::Upload(const std::string& file, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        LogWarningOnce(kTextureCacheModule, file, "cannot make a texture of " + file + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SDL_Texture* SdlTextureCache::Get(const engine::TextureRef& ref, uint64_t frame) {
    if (ref.path.empty()) return nullptr;
    std::string file = ResolvePath(ref.path);
    if (file.empty()) {
        LogWarningOnce(kTextureCacheModule, ref.path, "missing picture " + ref.path);
        return nullptr;
    }
    bool svg = EndsWithIgnoreCase(file, ".svg");
    int w = 0, h = 0;
    std::string key = file;
    if (svg && ref.width > 0 && ref.height > 0) {
        w = QuantizeSize(ref.width);
        h = QuantizeSize(ref.height);
        // Gives keys like "a.svg@104x104". Other pictures are kept by file alone, so one texture
        // serves every size asked for.
        key.append("@").append(std::to_string(w)).append("x").append(std::to_string(h));
    }
    // Everything else is loaded on the spot even while background loading is on.
    if (m_background && svg && w > 0) return GetInBackground(key, file, w, h, frame);
    auto it = m_textures.find(key);
    if (it == m_textures.end()) {
        // A failed load is remembered as null so it is not retried every frame.
        Entry loaded;
        loaded.texture = Load(file, svg, w, h);
        it = m_textures.emplace(key, std::move(loaded)).first;
    }
    Entry& entry = it->second;
    entry.lastUsed = frame;
    if (entry.job) {
        // Asked for in the background before it was switched off.
        TakeJob(entry, true);
        entry.failed = !entry.texture;
    }
    return entry.texture;
}

void SdlTextureCache::Trim(uint64_t frame) {
    // When each picture was last drawn at any size.
    std::unordered_map<std::string, uint64_t> lastOfFile;
    for (const auto& [file, entries] : m_byFile) {
        uint64_t last = 0;
        for (const Entry* e : entries)
            if (e->texture) last = std::max(last, e->lastUsed);
        lastOfFile.emplace(file, last);
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        const Entry& e = it->second;
        // Guards the unsigned subtraction, which would wrap to a huge age if the entry were newer
        // than the frame.
        const uint64_t unused = frame > e.lastUsed ? frame - e.lastUsed : 0;
        bool drop = false;
        // Failed entries match neither branch and stay until Clear, so a broken picture is not
        // tried again.
        if (e.texture) {
            drop = unused > kUnusedTextureFrames;
            // A raster last drawn in frame 100 goes in frame 161 if another size was drawn in 150.
            // The size drawn last has no newer one beside it and gets the full time.
            if (!drop && !e.file.empty() && unused > kReplacedFrames) drop = lastOfFile[e.file] > e.lastUsed;
        } else if (!e.failed && !e.file.empty()) {
            drop = unused > kAbandonedFrames;  // asked for, then no longer: not worth making
        }
        if (drop) {
            // Taken first, because Forget erases the entry and with it the iterator.
            auto next = std::next(it);
            Forget(it);
            it = next;
        } else {
            ++it;
        }
    }
}

void SdlTextureCache::Clear() {
    for (auto& [key, entry] : m_textures)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    // Jobs still running hold themselves and free their rasters when they end.
    m_textures.clear();
    // Its pointers refer to the entries just erased. Dropping the paths and sources below as well
    // makes the next Get look at the disk again.
    m_byFile.clear();
    m_resolved.clear();
    m_svgSources.clear();
}

}  // namespace platform
