#include "services/feedback/FeedbackPoster.h"

#include "services/feedback/FeedbackSettings.h"
#include "services/feedback/MainLoopQueue.h"
#include "shell/DebugLog.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace {

std::once_flag g_curlInit;

size_t DiscardAnswer(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

bool FeedbackPoster::PostNow(const std::string& url, const std::string& body) {
    if (!FeedbackSettings::IsAllowedAddress(url)) {
        DebugLog::LogError("the feedback address is not allowed; nothing is sent", LogModule);
        return false;
    }
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        DebugLog::LogError("no HTTP client", LogModule);
        return false;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardAnswer);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        DebugLog::LogWarning(std::string("feedback not sent: ") + curl_easy_strerror(code), LogModule);
        return false;
    }
    if (status < 200 || status > 299) {
        DebugLog::LogWarning("feedback not taken: HTTP " + std::to_string(status), LogModule);
        return false;
    }
    DebugLog::Log("feedback sent: HTTP " + std::to_string(status), LogModule);
    return true;
}

void FeedbackPoster::Post(const std::string& url, std::string body, std::function<void(bool)> done) {
    std::shared_ptr<MainLoopQueue::Inbox> inbox = MainLoopQueue::Current();
    if (!inbox) return;
    if (!FeedbackSettings::IsAllowedAddress(url)) {
        DebugLog::LogError("the feedback address is not allowed; nothing is sent", LogModule);
        inbox->Post([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::thread([inbox, url, body = std::move(body), done = std::move(done)]() mutable {
        const bool ok = PostNow(url, body);
        inbox->Post([done = std::move(done), ok] {
            if (done) done(ok);
        });
    }).detach();
}
