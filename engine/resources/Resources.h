// Everything the game loads by resource path: a path under one root folder, without extension, as the
// game names it ("Prefab/transporter_2", "TextFile/KnotwellMapData1", "CsvBin/KNWProps", "Sprite/coin").
// A missing resource gives an empty result and one log line per path, "Resources: not found: <path>";
// Exists() asks without logging (for callers with a fallback, such as the UI's second template folder).
#pragma once

#include "engine/resources/Template.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture file and its natural size in pixels; the backend rasterizes it at whatever size it draws.
struct TextureInfo {
    std::string path;    // resource path as asked for
    std::string file;    // the file found
    float width = 0.f;   // 0 x 0 for an SVG that states no size
    float height = 0.f;
    bool isVector = false;

    bool Empty() const { return file.empty(); }
};

struct AudioClipInfo {
    std::string path;  // resource path as asked for
    std::string file;  // the .wav or .ogg found

    bool Empty() const { return file.empty(); }
};

class Resources {
public:
    // The folder resource paths are relative to; drops every cache. Until set: "resources" in the
    // working folder.
    static void SetRoot(std::string folder);
    static const std::string& Root();

    // File contents, trying <path>.bytes, .json, .txt, then <path> itself. Looked up and read from disk
    // every time, so a level the editor just wrote reads back as written.
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);

    // Parsed JSON from <path>.json or <path>; cached, null when missing or not JSON.
    static std::shared_ptr<const Json> LoadJson(std::string_view path);
    // An object template (the JSON's top level is an object); cached; a null template when missing or
    // bad, carrying the path for the messages of whoever instantiates it.
    static engine::Template Template(std::string_view path);

    // <path>.svg, <path>.png, or <path> itself when it names such a file; cached.
    static TextureInfo Texture(std::string_view path);
    // <path>.wav, <path>.ogg, or <path> itself; cached.
    static AudioClipInfo AudioClip(std::string_view path);

    // Whether any resource kind exists at `path`; never logs.
    static bool Exists(std::string_view path);

    static void ClearCache();

private:
    static std::string FindFile(std::string_view path, std::initializer_list<const char*> extensions, bool remember = true);
    static bool CheckPath(std::string_view path);
    static void ReportMissing(std::string_view path);
};

}  // namespace engine
