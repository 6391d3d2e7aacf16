// Folders, locales and device facts from SDL.
#pragma once

#include "engine/core/Device.h"
#include "engine/core/Platform.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct SafeAreaInsets {
    int left = 0, right = 0, top = 0, bottom = 0;  // pixels cut off each edge (to try notched layouts)
};

class SdlServices final : public engine::PlatformServices {
public:
    SdlServices(std::string dataFolder, std::string installFolder, std::string resourcesFolder,
                std::function<engine::PixelSize()> screenSize, SafeAreaInsets insets)
        : m_data(std::move(dataFolder)),
          m_install(std::move(installFolder)),
          m_resources(std::move(resourcesFolder)),
          m_screenSize(std::move(screenSize)),
          m_insets(insets) {}

    std::string DataFolder() const override { return m_data; }
    std::string InstallFolder() const override { return m_install; }
    std::string ResourcesFolder() const override { return m_resources; }
    std::vector<std::string> PreferredLocales() const override;
    std::string OsName() const override;
    std::string DeviceModel() const override;
    engine::PixelSize ScreenSize() const override { return m_screenSize(); }
    engine::ScreenRect SafeArea() const override;
    void StartTextInput(const engine::ScreenRect& area) override;
    void StopTextInput() override;

    // The network state as the system reports it in `netFolder` (Linux: /sys/class/net): reachable when an
    // interface other than loopback is up, over the carrier's network when that is a mobile-broadband one.
    static engine::NetworkReachability NetworkState(const std::string& netFolder = "/sys/class/net");

    // Opens a web address in the system's browser; false (SDL says why in the log) when none took it.
    static bool OpenUrl(const std::string& url);

    // "pt_BR" style pairs to "pt-BR"; drops "C"/"POSIX"; falls back to "en" when nothing is left.
    static std::vector<std::string> NormalizeLocales(const std::vector<std::pair<std::string, std::string>>& pairs);

    // The writable folder: `overrideDir` if given (created), else SDL's per-user folder for org/app.
    // Empty with `error` set when neither can be created.
    static std::string MakeDataFolder(const std::string& overrideDir, const std::string& org, const std::string& app,
                                      std::string& error);
    // `overrideDir` if given, else a "resources" folder next to the executable or up to three levels
    // above it (build trees), else empty.
    static std::string FindResourcesFolder(const std::string& overrideDir, const std::string& installFolder);

private:
    std::string m_data, m_install, m_resources;
    std::function<engine::PixelSize()> m_screenSize;
    SafeAreaInsets m_insets;
};

}  // namespace platform
