/*
 * Supplies the privacy pages' addresses and opens them. Load starts from Defaults and, when the
 * environment variable names a file, LoadFile replaces single values with those from its JSON that
 * pass IsHttpsLink. So a bad file or entry leaves the built-in value in place and the caller still
 * gets full settings. Opening goes through one process-wide opener, which SetLinkOpener must set
 * before OpenLink can succeed.
 */
#include "meta/privacy/PrivacySettings.h"

#include "shell/DebugLog.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

PrivacySettings::LinkOpener g_linkOpener;

bool IsHttpsLink(const std::string& url) {
    // The prefix alone is 8 characters, so at least one more must follow.
    if (url.rfind("https://", 0) != 0 || url.size() <= 8) return false;
    for (char c : url) {
        // Spaces, control characters and DEL are refused. The cast matters where char is signed: a
        // UTF-8 byte such as 0xC3 would be negative there and be refused too.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

PrivacySettings PrivacySettings::Defaults() {
    PrivacySettings s;
    // The partners' own public policy pages, then ours.
    s.partnerLinks = {
        "https://www.applovin.com/privacy/",
        "https://policies.google.com/privacy",
        "https://www.digitalturbine.com/privacy-policy/",
        "https://www.inmobi.com/privacy-policy/",
        "https://www.is.com/privacy-policy/",
        "https://unity.com/legal/privacy-policy",
        "https://vungle.com/privacy/",
        "https://www.facebook.com/privacy/policy/",
        "https://www.pangleglobal.com/privacy",
        "https://firebase.google.com/support/privacy",
        "https://www.adjust.com/terms/privacy-policy/",
        "https://legal.my.com/us/mytarget/privacy/",
        "https://www.smaato.com/privacy/",
        "https://knotwell.example/privacy",
    };
    s.termsOfServiceUrl = "https://knotwell.example/terms";
    s.privacyPolicyUrl = "https://knotwell.example/privacy";
    return s;
}

PrivacySettings PrivacySettings::Load() {
    const char* file = std::getenv(SettingsFileVariable);
    if (!file || !*file) return Defaults();
    return LoadFile(file);
}

PrivacySettings PrivacySettings::LoadFile(const std::string& file) {
    PrivacySettings s = Defaults();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value for
    // the check below.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || json.is_discarded() || !json.is_object()) {
        DebugLog::LogError("the privacy settings file cannot be read", LogModule);
        return s;
    }
    auto takeOne = [&json](const char* key, std::string& into) {
        auto it = json.find(key);
        if (it == json.end()) return;
        if (it->is_string() && IsHttpsLink(it->get<std::string>())) {
            into = it->get<std::string>();
        } else {
            DebugLog::LogError(std::string(key) + " in the privacy settings is not an https address", LogModule);
        }
    };
    takeOne("termsOfServiceUrl", s.termsOfServiceUrl);
    takeOne("privacyPolicyUrl", s.privacyPolicyUrl);
    if (auto it = json.find("partnerLinks"); it != json.end()) {
        std::vector<std::string> links;
        // The list is taken whole or not at all: one http address among three good ones keeps the
        // built-in list.
        bool good = it->is_array() && !it->empty();
        if (good) {
            for (const auto& v : *it) {
                if (!v.is_string() || !IsHttpsLink(v.get<std::string>())) {
                    good = false;
                    break;
                }
                links.push_back(v.get<std::string>());
            }
        }
        if (good) {
            s.partnerLinks = std::move(links);
        } else {
            DebugLog::LogError("partnerLinks in the privacy settings is not a list of https addresses", LogModule);
        }
    }
    return s;
}

bool PrivacySettings::OpenLink(const std::string& url) {
    if (url.empty()) return false;
    if (!g_linkOpener) {
        DebugLog::Log("no browser to open " + url, LogModule);
        return false;
    }
    // The opener's own answer is passed on, so false can also mean that it refused.
    return g_linkOpener(url);
}

void PrivacySettings::SetLinkOpener(LinkOpener opener) { g_linkOpener = std::move(opener); }
