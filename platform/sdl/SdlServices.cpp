/*
 * Answers the engine's questions about the device through SDL, the file system and Linux's system
 * folders: locales, model, network state, safe area and the folders to use. Most lookups fall back
 * to a usable default when the system gives no answer, while the folder searches return an empty
 * path. The static methods need no instance, so the folders can be worked out first and then
 * handed to the constructor.
 */
#include "platform/sdl/SdlServices.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {
// Works from the end only and takes any mix of these characters: "data/ \n" becomes "data".
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '/' || s.back() == '\\' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}
}  // namespace

std::vector<std::string> SdlServices::NormalizeLocales(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::string> out;
    for (const auto& [language, country] : pairs) {
        std::string lang = language;
        std::replace(lang.begin(), lang.end(), '_', '-');
        if (lang.empty() || lang == "C" || lang == "POSIX") continue;
        std::string tag = country.empty() ? lang : lang + "-" + country;
        // The first of two equal tags stays, which keeps the order of preference: ("pt_BR", "")
        // and ("pt", "BR") both give "pt-BR", listed once.
        if (std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
    }
    if (out.empty()) out.push_back("en");
    return out;
}

std::vector<std::string> SdlServices::PreferredLocales() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null. A country may be null too, and a
        // std::string must not be built from that.
        for (SDL_Locale* l = locales; l->language; ++l) pairs.emplace_back(l->language, l->country ? l->country : "");
        SDL_free(locales);
    }
    return NormalizeLocales(pairs);
}

std::string SdlServices::OsName() const { return SDL_GetPlatform(); }

std::string SdlServices::DeviceModel() const {
    // Desktops name themselves in the DMI tables; containers and phones may not.
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    if (in && std::getline(in, model)) model = Trimmed(model);
    // Also reached when the name was only blanks, since it is trimmed first; on Linux this gives
    // "Linux device".
    if (model.empty()) model = std::string(SDL_GetPlatform()) + " device";
    return model;
}

// The first interface that is up and not a carrier's settles the answer, while a carrier's is only
// remembered as the search goes on. With wwan0 and eth0 both up the result is the local network,
// whichever is listed first.
engine::NetworkReachability SdlServices::NetworkState(const std::string& netFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    engine::NetworkReachability best = engine::NetworkReachability::NotReachable;
    // The error_code forms end the loop on a failure instead of throwing, so a folder that does
    // not exist counts as not reachable.
    for (fs::directory_iterator it(netFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "lo") continue;
        std::ifstream state(it->path() / "operstate");
        std::string value;
        if (!state || !std::getline(state, value) || Trimmed(value) != "up") continue;
        // wwan0 and the like, or a device whose uevent says so, is the carrier's data network.
        std::ifstream uevent(it->path() / "uevent");
        std::string line;
        // rfind from position 0 is a test for the prefix.
        bool carrier = name.rfind("wwan", 0) == 0;
        while (!carrier && uevent && std::getline(uevent, line)) carrier = line == "DEVTYPE=wwan";
        if (!carrier) return engine::NetworkReachability::ViaLocalAreaNetwork;
        best = engine::NetworkReachability::ViaCarrierDataNetwork;
    }
    return best;
}

bool SdlServices::OpenUrl(const std::string& url) {
    if (url.empty()) return false;
    if (SDL_OpenURL(url.c_str()) != 0) {
        SDL_Log("could not open a link: %s", SDL_GetError());
        return false;
    }
    return true;
}

// The origin is at the bottom left, so y is the bottom inset. A 1080 by 1920 screen with 80 cut
// off the top and 40 off the bottom gives 0, 40, 1080, 1800. Insets larger than the screen leave a
// size of 0, not a negative one.
engine::ScreenRect SdlServices::SafeArea() const {
    engine::PixelSize size = m_screenSize();
    float w = static_cast<float>(std::max(0, size.width - m_insets.left - m_insets.right));
    float h = static_cast<float>(std::max(0, size.height - m_insets.top - m_insets.bottom));
    return {static_cast<float>(m_insets.left), static_cast<float>(m_insets.bottom), w, h};
}

void SdlServices::StartTextInput(const engine::ScreenRect& area) {
    engine::PixelSize size = m_screenSize();
    // SDL wants the top edge counted from the top: on a screen 1920 high, an area reaching up to y
    // 160 starts at row 1760.
    SDL_Rect rect{static_cast<int>(area.x), static_cast<int>(static_cast<float>(size.height) - area.Top()),
                  static_cast<int>(area.width), static_cast<int>(area.height)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlServices::StopTextInput() { SDL_StopTextInput(); }

std::string SdlServices::MakeDataFolder(const std::string& overrideDir, const std::string& org,
                                        const std::string& app, std::string& error) {
    if (!overrideDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(overrideDir, ec);
        // This check decides, not ec, which only supplies the reason for the message.
        if (!std::filesystem::is_directory(overrideDir)) {
            error = "cannot use the data folder " + overrideDir +
                    (std::filesystem::exists(overrideDir) ? ": it is not a folder"
                                                         : ": " + (ec ? ec.message() : std::string("it cannot be made")));
            return {};
        }
        return Trimmed(overrideDir);
    }
    char* pref = SDL_GetPrefPath(org.c_str(), app.c_str());
    if (!pref) {
        error = std::string("no per-user data folder: ") + SDL_GetError();
        return {};
    }
    // Copied before SDL's string is freed, and without the separator SDL puts at its end.
    std::string path = Trimmed(pref);
    SDL_free(pref);
    return path;
}

std::string SdlServices::FindResourcesFolder(const std::string& overrideDir, const std::string& installFolder) {
    // Returned without looking whether it exists, so a wrong override is not quietly replaced by a
    // folder found elsewhere.
    if (!overrideDir.empty()) return Trimmed(overrideDir);
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir(installFolder);
    // Four places at most: from /opt/game/bin it tries that folder, /opt/game, /opt and the root,
    // where the search ends because the root is its own parent.
    for (int up = 0; up <= 3 && !dir.empty(); ++up) {
        fs::path candidate = dir / "resources";
        if (fs::is_directory(candidate, ec)) return candidate.string();
        if (!dir.has_parent_path() || dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    return {};
}

}  // namespace platform
