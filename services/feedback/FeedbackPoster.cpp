/*
 * Sends a form body by HTTP POST with libcurl, either blocking the caller or on a worker thread.
 * The threaded path takes the main loop's inbox first, checks the address, starts a thread that
 * makes the blocking request, and posts the callback with the outcome into that inbox. A
 * process-wide list owns the worker threads, and its stop flag is polled by each transfer so that
 * exit doesn't wait for a slow server.
 */
#include "services/feedback/FeedbackPoster.h"

#include "services/feedback/FeedbackSettings.h"
#include "services/feedback/MainLoopQueue.h"
#include "shell/DebugLog.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Shared by both entry points, so that curl's global set-up runs once whichever is used first. The
// threaded path does it before its worker exists, and the worker's own call then finds it done.
std::once_flag g_curlInit;

// Claims the whole chunk as handled: a smaller number would make curl fail the transfer, and with
// no callback curl would write the answer to stdout.
size_t DiscardAnswer(char*, size_t size, size_t count, void*) { return size * count; }

// The posts in flight. When the process ends, the ones still running are cut short (curl's progress
// callback sees the flag) and waited for, so none outlives the log and the other statics it uses.
class FeedbackPosts {
public:
    static FeedbackPosts& Instance() {
        static FeedbackPosts posts;
        return posts;
    }
    ~FeedbackPosts() {
        // Set before the joins, so that running transfers abort instead of holding up the exit
        // until their timeout. The joins are needed because destroying a joinable std::thread
        // terminates the program.
        m_stopping = true;
        std::lock_guard lock(m_mutex);
        for (Post& p : m_posts) {
            if (p.thread.joinable()) p.thread.join();
        }
    }
    const std::atomic<bool>& Stopping() const { return m_stopping; }
    void Start(std::function<void()> work) {
        std::lock_guard lock(m_mutex);
        // Finished posts are joined as new ones start.
        std::erase_if(m_posts, [](Post& p) {
            // The flag is the last thing a worker sets, so the join below returns almost at once
            // and never waits on a request.
            if (!p.done->load()) return false;
            p.thread.join();
            return true;
        });
        // Shared between the list entry and the thread, because entries move when the vector grows
        // or erases, which would leave the thread with a dangling reference.
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_posts.push_back({std::thread([work = std::move(work), done] {
                               work();
                               done->store(true);
                           }),
                           done});
    }

private:
    struct Post {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<Post> m_posts;
};

// A non-zero result makes curl_easy_perform return an error, so a post cut short at exit takes the
// same "feedback not sent" path as a network failure.
int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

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
    // With the size given, a body containing zero bytes is sent whole. Curl keeps only the pointer
    // to the body, which must stay alive until the request ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A redirect therefore arrives as its own status: a 302 falls outside 200 to 299 and counts as
    // a failure.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // Keeps curl from using signals for its timeouts, which don't suit requests running on worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardAnswer);
    // Curl calls the progress callback only when this is 0, and without it the stop flag would go
    // unseen.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&FeedbackPosts::Instance().Stopping()));
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Freed only after the request, since curl uses the list without copying it.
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
    // The lambda is mutable so that the callback can be moved on into the inbox. Holding the inbox
    // by shared_ptr keeps the later post valid even if the engine has gone by then.
    FeedbackPosts::Instance().Start([inbox, url, body = std::move(body), done = std::move(done)]() mutable {
        const bool ok = PostNow(url, body);
        inbox->Post([done = std::move(done), ok] {
            if (done) done(ok);
        });
    });
}
