#pragma once
// A plain libcurl request for simulator tests that need what the client never looks at: the
// status, the reply's header lines, the transfer's error code and its duration.

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <vector>

namespace lunvex::sim::testing {

struct Fetched {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::vector<std::string> headerLines;
    std::string body{};
    std::chrono::milliseconds elapsed{0};

    std::vector<std::string> SetCookies() const {
        std::vector<std::string> cookies;
        for (const std::string& line : headerLines) {
            if (line.rfind("Set-Cookie: ", 0) == 0) {
                cookies.push_back(line.substr(12));
            }
        }
        return cookies;
    }
};

struct FetchRequest {
    std::string url{};
    std::string body{};  // posted as a form when not empty, or when `post` is set
    bool post = false;
    std::string cookies{};
    long timeoutMs = 10000;
};

inline Fetched Fetch(const std::string& caFile, const FetchRequest& request) {
    Fetched fetched;
    CURL* curl = curl_easy_init();
    const auto collect = +[](char* data, size_t size, size_t count, void* sink) -> size_t {
        static_cast<std::string*>(sink)->append(data, size * count);
        return size * count;
    };
    const auto collectHeader = +[](char* data, size_t size, size_t count, void* sink) -> size_t {
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        static_cast<std::vector<std::string>*>(sink)->push_back(line);
        return size * count;
    };
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &fetched.headerLines);
    if (request.post || !request.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    if (!request.cookies.empty()) {
        curl_easy_setopt(curl, CURLOPT_COOKIE, request.cookies.c_str());
    }
    const auto start = std::chrono::steady_clock::now();
    fetched.code = curl_easy_perform(curl);
    fetched.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.status);
    curl_easy_cleanup(curl);
    return fetched;
}

}  // namespace lunvex::sim::testing
