/*
 * Maps resource paths to files under one root folder and keeps the results in one process-wide set
 * of caches. The cached loads look in their own cache first, then check the path, try the
 * extensions in order and store the outcome, failures included, so a later call for a missing
 * resource returns its empty result without searching the disk again. LoadBytes and LoadText skip
 * the caches and go to disk. The caches carry no lock, so calls must not overlap between threads.
 */
#include "engine/resources/Resources.h"

#include "engine/core/Log.h"
#include "engine/resources/ImageHeader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace engine {

namespace fs = std::filesystem;

namespace {

// std::less<> lets the maps be searched with a string_view without building a string first. A null
// or empty value in a map is a remembered failure, not a gap.
struct Caches {
    std::string root = "resources";
    // Keyed by the extension list and the path; an empty file name remembers a miss.
    std::map<std::string, std::string, std::less<>> files;
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> json;
    std::map<std::string, engine::Template, std::less<>> templates;
    std::map<std::string, TextureInfo, std::less<>> textures;
    std::map<std::string, AudioClipInfo, std::less<>> audio;
    // Keys already logged. Most callers use the bare path as key, so the first problem reported
    // for a path silences later ones until ClearCache.
    std::set<std::string, std::less<>> reported;
};

// Built on first use, so a load made from another static initializer still finds it ready.
Caches& TheCaches() {
    static Caches c;
    return c;
}

// insert().second is true just for a new key, which makes the set itself the test for the first
// report.
void ReportOnce(std::string_view key, LogLevel level, const std::string& text) {
    Caches& c = TheCaches();
    if (c.reported.insert(std::string(key)).second) Log::Write(level, text);
}

// Binary mode keeps line endings and byte counts as they are on disk. An empty file gives an empty
// string; nullopt means the file could not be opened or read.
std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace

// Cached file names include the old root, so they have to go when the root changes.
void Resources::SetRoot(std::string folder) {
    ClearCache();
    TheCaches().root = std::move(folder);
}

const std::string& Resources::Root() { return TheCaches().root; }

// Keeps the root. JSON documents already handed out live on through their shared_ptr, but a
// template loaded again afterwards is a new document with a new Id. Clearing the reported keys
// lets old problems be logged again.
void Resources::ClearCache() {
    Caches& c = TheCaches();
    c.files.clear();
    c.json.clear();
    c.templates.clear();
    c.textures.clear();
    c.audio.clear();
    c.reported.clear();
}

bool Resources::CheckPath(std::string_view path) {
    // Resource paths come from code and data files; refuse anything that could leave the root.
    bool ok = !path.empty() && path.front() != '/' && path.find('\\') == std::string_view::npos &&
              path.find('\0') == std::string_view::npos;
    // Compares whole parts between slashes: "a/../b" yields "a" and then "..", which is refused,
    // while "a..b" is one part and passes.
    for (size_t start = 0; ok && start <= path.size();) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") ok = false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (!ok) ReportOnce(path, LogLevel::Warning, "Resources: bad path: \"" + std::string(path) + "\"");
    return ok;
}

void Resources::ReportMissing(std::string_view path) {
    ReportOnce(path, LogLevel::Warning, "Resources: not found: " + std::string(path));
}

// Returns the first existing file in the order of the extensions, or an empty string. The
// extension list is part of the key because one path can name different files per kind:
// "Sprite/coin" with {".json", ""} is stored as ".json||Sprite/coin", apart from the entry the
// texture lookup makes.
std::string Resources::FindFile(std::string_view path, std::initializer_list<const char*> extensions, bool remember) {
    Caches& c = TheCaches();
    std::string key;
    for (const char* ext : extensions) key += std::string(ext) + "|";
    key += path;
    if (remember) {
        if (auto it = c.files.find(key); it != c.files.end()) return it->second;
    }
    std::string found;
    std::error_code ec;
    fs::path base = fs::path(c.root) / fs::path(std::string(path));
    for (const char* ext : extensions) {
        // Appends to the text instead of replacing an extension, so a dot in the name survives:
        // "ui/v1.2" with ".png" becomes "ui/v1.2.png". The empty extension tries the path exactly
        // as given.
        fs::path candidate(base.string() + ext);
        // The error_code overload does not throw on a file system error; such a candidate counts
        // as not found.
        if (fs::is_regular_file(candidate, ec)) {
            found = candidate.string();
            break;
        }
    }
    if (remember) c.files.emplace(std::move(key), found);
    return found;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
    if (!CheckPath(path)) return std::nullopt;
    // Not remembered: a file the level editor writes later must be found then.
    std::string file = FindFile(path, {".bytes", ".json", ".txt", ""}, false);
    if (file.empty()) {
        ReportMissing(path);
        return std::nullopt;
    }
    auto data = ReadFile(file);
    if (!data) {
        // Logged directly rather than through ReportOnce, so each failed read gives a line.
        Log::Warning("Resources: cannot read " + file);
        return std::nullopt;
    }
    return std::vector<uint8_t>(data->begin(), data->end());
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto bytes = LoadBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Bad path, missing file, failed read and bad JSON all end as a null pointer, which is cached like
// a document.
std::shared_ptr<const Json> Resources::LoadJson(std::string_view path) {
    Caches& c = TheCaches();
    if (auto it = c.json.find(path); it != c.json.end()) return it->second;
    std::shared_ptr<const Json> result;
    if (CheckPath(path)) {
        std::string file = FindFile(path, {".json", ""});
        if (file.empty()) {
            ReportMissing(path);
        } else if (auto text = ReadFile(file)) {
            try {
                // parse throws on malformed text; the catch below leaves result null and so turns
                // the exception into a log line.
                result = std::make_shared<const Json>(Json::parse(*text));
            } catch (const Json::exception& e) {
                ReportOnce(path, LogLevel::Error, "Resources: bad JSON in " + file + ": " + e.what());
            }
        } else {
            ReportOnce(path, LogLevel::Error, "Resources: cannot read " + file);
        }
    }
    // Reached on failure too, so a broken file is not parsed again on each call.
    c.json.emplace(std::string(path), result);
    return result;
}

engine::Template Resources::Template(std::string_view path) {
    Caches& c = TheCaches();
    if (auto it = c.templates.find(path); it != c.templates.end()) return it->second;
    std::shared_ptr<const Json> json = LoadJson(path);
    if (json && !json->is_object()) {
        // The suffix gives this message a slot of its own in the reported keys, apart from those
        // logged under the bare path.
        ReportOnce(std::string(path) + "#template", LogLevel::Error,
                   "Resources: " + std::string(path) + " is no object template: its top level must be a JSON object");
        json.reset();
    }
    // With null JSON this is a null template with Id 0 that still carries its path. Copies of the
    // cached handle share one document and one Id.
    engine::Template t(std::string(path), json);
    c.templates.emplace(std::string(path), t);
    return t;
}

TextureInfo Resources::Texture(std::string_view path) {
    Caches& c = TheCaches();
    if (auto it = c.textures.find(path); it != c.textures.end()) return it->second;
    TextureInfo info;
    if (CheckPath(path)) {
        std::string file = FindFile(path, {".svg", ".png", ""});
        auto data = file.empty() ? std::nullopt : ReadFile(file);
        if (file.empty()) {
            ReportMissing(path);
        } else if (!data) {
            ReportOnce(path, LogLevel::Warning, "Resources: cannot read " + file);
        } else {
            // Judge by content, not by name: a file without extension may be either.
            std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data->data()), data->size());
            std::optional<ImageSize> size;
            bool vector = false;
            if (ImageHeader::IsPng(bytes)) {
                size = ImageHeader::PngSize(bytes);
            } else {
                // Whatever lacks the PNG signature is tried as SVG. The flag is set before the
                // size is known because the message below also depends on it.
                size = ImageHeader::SvgSize(*data);
                vector = true;
            }
            if (!size) {
                ReportOnce(path, LogLevel::Warning,
                           "Resources: " + file + (vector ? " is no PNG or SVG picture" : " has a broken PNG header"));
            } else {
                // A picture without a stated size is still usable: it is reported, then filled in
                // with its zero size. Unreadable pictures leave info empty.
                if (size->width <= 0.f || size->height <= 0.f)
                    ReportOnce(path, LogLevel::Warning, "Resources: " + file + " states no width, height or viewBox");
                info = {std::string(path), file, size->width, size->height, vector};
            }
        }
    }
    c.textures.emplace(std::string(path), info);
    return info;
}

// Finds the file without opening it, so a result that is not Empty() says nothing about the
// contents.
AudioClipInfo Resources::AudioClip(std::string_view path) {
    Caches& c = TheCaches();
    if (auto it = c.audio.find(path); it != c.audio.end()) return it->second;
    AudioClipInfo info;
    if (CheckPath(path)) {
        std::string file = FindFile(path, {".wav", ".ogg", ""});
        if (file.empty()) ReportMissing(path);
        else info = {std::string(path), file};
    }
    c.audio.emplace(std::string(path), info);
    return info;
}

bool Resources::Exists(std::string_view path) {
    // Quiet on bad paths too: a question is not a load.
    bool ok = !path.empty() && path.front() != '/' && path.find('\\') == std::string_view::npos &&
              path.find("..") == std::string_view::npos;
    // Not remembered, so a file written after a negative answer is found by the next question.
    return ok && !FindFile(path, {".bytes", ".json", ".txt", ".svg", ".png", ".wav", ".ogg", ""}, false).empty();
}

}  // namespace engine
