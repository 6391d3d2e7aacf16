/*
 * Works out which server the feedback form goes to and decides which addresses are acceptable.
 * Loading starts from the built-in default, lets the settings file replace it, then lets the
 * server variable replace that, each value passing the same address check. Callers normally ask
 * for the current settings, which are an override if one is set and otherwise a fresh load.
 */
#include "services/feedback/FeedbackSettings.h"

#include "shell/DebugLog.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::optional<FeedbackSettings> g_feedbackOverride;

std::optional<std::string> FeedbackEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

bool FeedbackStartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string FeedbackSettings::EndpointUrl() const {
    std::string url = server;
    // Adds the slash only when it is missing, so a server ending in "/forms" and one ending in
    // "/forms/" both give "/forms/feedback.php".
    if (url.empty() || url.back() != '/') url += '/';
    return url + std::string(EndpointPath);
}

bool FeedbackSettings::IsAllowedAddress(std::string_view url) {
    for (char c : url) {
        // No spaces, controls or characters that would let a value smuggle in a second line.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    }
    std::string_view rest;
    bool secure = false;
    if (FeedbackStartsWith(url, "https://")) {
        rest = url.substr(8);
        secure = true;
    } else if (FeedbackStartsWith(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // The host and port end at the first slash, question mark or hash; with none of these the
    // whole rest is taken.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Text before an '@' is user information and the real host follows it, so such addresses are
    // refused outright.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    // Splits at the last colon: "localhost:8080" gives port "8080" and host "localhost". A colon
    // must be followed by one to five digits.
    if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
        host = host.substr(0, colon);
    }
    if (host.empty()) return false;
    // The host is compared whole and case-sensitively, so a longer name that merely begins with
    // "localhost" doesn't pass over plain http.
    return secure || host == "127.0.0.1" || host == "localhost";
}

FeedbackSettings FeedbackSettings::Load() { return Load(FeedbackEnv); }

FeedbackSettings FeedbackSettings::Load(const Environment& environment) {
    FeedbackSettings s;
    // A refused value leaves the server as it was, so a bad variable still keeps a good address
    // from the file. The log names the source, not the value.
    auto take = [&s](const std::string& value, std::string_view source) {
        if (IsAllowedAddress(value)) {
            s.server = value;
        } else {
            DebugLog::LogError("the feedback server address from " + std::string(source) +
                                   " is not an https address; it is ignored",
                               LogModule);
        }
    };
    if (auto file = environment(SettingsFileVariable); file && !file->empty()) {
        std::ifstream in(*file);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions switched off, bad JSON comes back as a discarded value, which is tested
        // below together with a file that failed to open.
        const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
        if (!in || json.is_discarded() || !json.is_object()) {
            DebugLog::LogError("the feedback settings file cannot be read", LogModule);
        } else if (auto it = json.find(ServerKey); it != json.end()) {
            if (it->is_string()) {
                take(it->get<std::string>(), "the settings file");
            } else {
                DebugLog::LogError("feedbackServer in the settings file is not a text", LogModule);
            }
        }
    }
    // Read last so that it wins over the file. An empty value counts as unset and is passed over
    // silently.
    if (auto value = environment(ServerVariable); value && !value->empty()) take(*value, ServerVariable);
    return s;
}

// Without an override the environment and the file are read again on each call, so changes to them
// show up at the next one.
FeedbackSettings FeedbackSettings::Current() { return g_feedbackOverride ? *g_feedbackOverride : Load(); }

void FeedbackSettings::SetOverride(std::optional<FeedbackSettings> settings) { g_feedbackOverride = std::move(settings); }
