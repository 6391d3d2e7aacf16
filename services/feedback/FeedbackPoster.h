// Posts a form body to the feedback server off the main thread and hands the outcome back to the main
// loop. HTTPS with the peer's certificate and host name checked; plain http only to this machine; no
// redirects followed. Neither the body nor the address is logged: only the outcome.
#pragma once

#include <functional>
#include <string>

struct FeedbackPoster {
    static constexpr const char* LogModule = "FeedbackPoster";
    static constexpr long ConnectTimeoutSeconds = 10;
    static constexpr long TimeoutSeconds = 20;

    // Runs `done(success)` on the main loop once the post has ended (success: the server answered
    // with a 2xx status). An address that is not allowed, or no running engine, fails at once without
    // a request: `done(false)` still comes through the main loop (or not at all without an engine).
    static void Post(const std::string& url, std::string body, std::function<void(bool)> done);

    // The blocking request itself, on the calling thread: true for a 2xx answer.
    static bool PostNow(const std::string& url, const std::string& body);
};
