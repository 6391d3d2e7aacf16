#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Kinds of downloadable content; each lives in its own asset package.
enum class enResType : int {
    enResType_Texture = 0,
    enResType_Effect = 1,
    enResType_Role = 2,
    enResType_Export = 3,  // the tables
    enResType_Sound = 4,
    enResType_UI = 5,
};

// One file of a package. The raw-bytes kinds (.bytes, .json, .txt) are the ones a table can be.
struct AssetObject {
    std::string name;  // lower-cased, without extension
    std::filesystem::path file;
    std::vector<uint8_t> bytes;
    bool isRawBytes = false;
};

// A package is a folder of files under the installation's asset folder; its asset names are the
// files' paths inside it without extension, lower-cased.
struct AssetBundle {
    std::string name;
    std::filesystem::path folder;
    std::map<std::string, std::filesystem::path, std::less<>> assets;
};

// Downloadable asset packages, an alternative source of resources. This game ships none and reads
// everything from the built-in resources, so every lookup finds nothing unless packages were loaded
// with InitlizeAssetBundle.
class AssetBundleMgr {
public:
    // The package name of a kind ("ui_texture", "effect", "role", "table", "sound", "ui"); "" for any
    // other value.
    static std::string GetAssetBundleNameByType(int kind);
    static std::string GetAssetBundleNameByType(enResType kind) { return GetAssetBundleNameByType(static_cast<int>(kind)); }

    // The asset `name` (any case) of the kind's package, cached by lower-cased name; null for an empty
    // name, a kind outside the list, a package that is not loaded or an asset it does not hold.
    static std::shared_ptr<const AssetObject> GetAssetObject(enResType kind, std::string_view name);
    static std::shared_ptr<const AssetObject> GetAssetObject(int kind, std::string_view name);

    // Once: reads the package index "StreamingAssets" (a text file, one package name per line) from
    // the asset folder and loads every package it lists. False when there is no index; a listed
    // package without its folder is logged and skipped.
    static bool InitlizeAssetBundle();

    // The installation's asset folder; until set, "StreamingAssets" in the working folder.
    static void SetAssetFolder(std::filesystem::path folder);
    // Drops every package and cached asset, and allows InitlizeAssetBundle again.
    static void Clear();

    static constexpr const char* LogModule = "AssetBundleMgr";
};
