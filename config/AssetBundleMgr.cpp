/*
 * Finds files in named package folders and hands out their bytes as shared, cached objects.
 * InitlizeAssetBundle reads the index and has LoadBundle record each package's file paths under
 * lower-cased keys; no asset bytes are read at that point. GetAssetObject later turns a kind into
 * a package name, looks the key up and reads the file on first use. All of it works on one
 * process-wide State, so the folder has to be set before the index is read.
 */
#include "config/AssetBundleMgr.h"

#include "shell/DebugLog.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

struct State {
    fs::path assetFolder = "StreamingAssets";
    bool initialized = false;
    std::map<std::string, std::shared_ptr<AssetBundle>, std::less<>> bundles;
    std::map<std::string, std::shared_ptr<const AssetObject>, std::less<>> assets;
};

State& TheState() {
    static State state;
    return state;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Returns a view into the caller's text, so it must be copied before that text changes. Stripping
// '\r' lets an index with Windows line ends name its packages correctly: "table\r" becomes
// "table".
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::shared_ptr<AssetBundle> LoadBundle(const std::string& name, const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return nullptr;
    auto bundle = std::make_shared<AssetBundle>();
    bundle->name = name;
    bundle->folder = folder;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The error_code overloads report a failing file or folder through ec instead of throwing.
        if (!it->is_regular_file(ec)) continue;
        fs::path relative = fs::relative(it->path(), folder, ec);
        // Only the last extension goes: "Maps/Level.en.json" gets the key "maps/level.en".
        // generic_string keeps the separators as "/" on every platform, and emplace keeps the
        // first file found for a key.
        relative.replace_extension();
        bundle->assets.emplace(Lower(relative.generic_string()), it->path());
    }
    return bundle;
}

} // namespace

std::string AssetBundleMgr::GetAssetBundleNameByType(int kind) {
    switch (kind) {
        case static_cast<int>(enResType::enResType_Texture): return "ui_texture";
        case static_cast<int>(enResType::enResType_Effect): return "effect";
        case static_cast<int>(enResType::enResType_Role): return "role";
        case static_cast<int>(enResType::enResType_Export): return "table";
        case static_cast<int>(enResType::enResType_Sound): return "sound";
        case static_cast<int>(enResType::enResType_UI): return "ui";
        default: return "";
    }
}

std::shared_ptr<const AssetObject> AssetBundleMgr::GetAssetObject(enResType kind, std::string_view name) {
    return GetAssetObject(static_cast<int>(kind), name);
}

// Failed lookups are not cached, so a later call tries again.
std::shared_ptr<const AssetObject> AssetBundleMgr::GetAssetObject(int kind, std::string_view name) {
    const std::string bundleName = GetAssetBundleNameByType(kind);
    if (name.empty() || bundleName.empty()) return nullptr;
    State& s = TheState();
    const std::string key = Lower(name);
    if (auto it = s.assets.find(key); it != s.assets.end()) return it->second;

    // The engine loads no packages of its own, so the package map is the only place to look.
    auto bundle = s.bundles.find(bundleName);
    if (bundle == s.bundles.end()) return nullptr;
    auto file = bundle->second->assets.find(key);
    if (file == bundle->second->assets.end()) return nullptr;

    std::ifstream in(file->second, std::ios::binary);
    if (!in) {
        DebugLog::LogError("cannot read " + file->second.string(), LogModule);
        return nullptr;
    }
    auto asset = std::make_shared<AssetObject>();
    asset->name = key;
    asset->file = file->second;
    asset->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string ext = Lower(file->second.extension().string());
    // ext is already lower-cased, so ".JSON" counts too, as does a file with no extension. GameRes
    // refuses a table whose asset lacks this flag.
    asset->isRawBytes = ext == ".bytes" || ext == ".json" || ext == ".txt" || ext.empty();
    s.assets.emplace(key, asset);
    return asset;
}

bool AssetBundleMgr::InitlizeAssetBundle() {
    State& s = TheState();
    if (s.initialized) return true;
    // The index has the same name as the default folder, giving "StreamingAssets/StreamingAssets".
    const fs::path index = s.assetFolder / "StreamingAssets";
    std::ifstream in(index);
    if (!in) {
        DebugLog::LogWarning("no package index " + index.string(), LogModule);
        return false;
    }
    // Set only once the index has opened, so a call that found none can be repeated. Packages
    // missing from disk do not reset it.
    s.initialized = true;
    std::string line;
    while (std::getline(in, line)) {
        const std::string name(Trim(line));
        if (name.empty() || name.front() == '#') continue;
        auto bundle = LoadBundle(name, s.assetFolder / name);
        if (!bundle) {
            DebugLog::LogError("package " + name + " is listed but missing", LogModule);
            continue;
        }
        // The name keeps its case and must match GetAssetBundleNameByType exactly: "table" is
        // found, "Table" is not. A name listed twice keeps the later load.
        s.bundles.insert_or_assign(name, std::move(bundle));
    }
    return true;
}

// Loaded packages keep their old paths; call Clear and then InitlizeAssetBundle to read from the
// new folder.
void AssetBundleMgr::SetAssetFolder(fs::path folder) { TheState().assetFolder = std::move(folder); }

// The asset folder stays as set. Assets that callers still hold live on through their shared
// pointers.
void AssetBundleMgr::Clear() {
    State& s = TheState();
    s.bundles.clear();
    s.assets.clear();
    s.initialized = false;
}
