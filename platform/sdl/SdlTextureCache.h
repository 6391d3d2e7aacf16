// Pictures by resource path as SDL textures. PNGs load once; SVGs are rasterized at the size they are
// drawn at (rounded up to a few steps per octave so a pulsing icon does not rasterize every frame) and
// cached per size. Textures unused for a while are dropped.
//
// Rasterizing an SVG takes from one to tens of milliseconds, and a new scene asks for dozens at once.
// With background loading on (the game turns it on), a picture not yet made is rasterized by worker
// threads; until it is ready Get returns the raster of the same picture nearest in size, or null (the
// item is left out of that frame) when there is none, and a frame uploads finished pictures only for a
// few milliseconds. A size that changes every frame (a zoom, a pop-up) does not get a raster per step:
// one that is within a little of a raster already made waits until it has been asked for half a
// second, and is drawn from that raster meanwhile; rasters of a picture that another size of it has
// replaced go after a second. FinishPending makes everything asked for so far, for a screenshot that
// must show the whole frame. Off (the default), Get makes the exact picture at once, as tests that
// draw one frame expect.
#pragma once

#include "engine/render/DrawList.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlTextureCache {
public:
    SdlTextureCache(SDL_Renderer* renderer, std::string resourcesDir);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // Null (logged once per path) when the picture is missing or does not decode.
    SDL_Texture* Get(const engine::TextureRef& ref, uint64_t frame);
    void Trim(uint64_t frame);
    void Clear();
    size_t Size() const { return m_textures.size(); }

    // Draws a few invisible textured triangles of every kind the game's pictures are (power-of-two
    // sides or not, blended, filtered) and waits for them, so that a software GL driver compiles its
    // shaders for them now, behind the loading page, and not in the frame a new scene first shows a
    // picture. Leaves the target cleared to transparent black.
    void WarmUp();

    void SetBackgroundLoading(bool on);
    // Pictures asked for and not yet uploaded.
    size_t Pending() const;
    // Waits for every picture asked for so far and uploads it.
    void FinishPending();

    // The raster size an SVG drawn `size` pixels wide gets: never smaller, at most about 1/8 larger.
    static int QuantizeSize(int size);
    // Absolute file for a resource path: as given when absolute or existing, else under the resources
    // folder, trying ".svg" and ".png" when the path has no extension. Empty when nothing exists.
    std::string ResolvePath(const std::string& path);

private:
    // One SVG rasterized by a worker: the surface (or the reason) once `done`.
    struct Job {
        ~Job();
        std::string file;
        std::shared_ptr<const std::string> source;
        int width = 0;
        int height = 0;
        bool done = false;  // under m_mutex
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
        std::shared_ptr<Job> job;  // while a worker makes it
        // Background loading: the picture, its raster size, since when this size has been asked for
        // without a break, and whether making it failed (then it is never tried again).
        std::string file;
        int width = 0;
        int height = 0;
        uint64_t wantedSince = 0;
        bool failed = false;
    };
    SDL_Texture* GetInBackground(const std::string& key, const std::string& file, int width, int height,
                                 uint64_t frame);
    // The ready raster of `file` that draws best at the size: the smallest one at least as large, else
    // the largest; null when there is none.
    const Entry* Substitute(const std::string& file, int width, int height) const;
    void StartJob(Entry& entry);
    void Forget(std::unordered_map<std::string, Entry>::iterator it);
    SDL_Texture* Load(const std::string& file, bool svg, int width, int height);
    std::shared_ptr<const std::string> SvgSource(const std::string& file);
    SDL_Texture* Upload(const std::string& file, SDL_Surface* surface);
    // The entry's texture from its finished job; false while the job runs.
    bool TakeJob(Entry& entry, bool wait);
    void StartWorkers();
    void StopWorkers();
    void RunWorker();

    SDL_Renderer* m_renderer = nullptr;
    std::string m_resourcesDir;
    std::unordered_map<std::string, Entry> m_textures;
    std::unordered_map<std::string, std::vector<Entry*>> m_byFile;  // background entries of each picture
    std::unordered_map<std::string, std::string> m_resolved;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> m_svgSources;  // file -> SVG text, read once

    bool m_background = false;
    uint64_t m_uploadFrame = 0;
    double m_uploadMs = 0.0;  // spent uploading in m_uploadFrame
    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

}  // namespace platform
