#pragma once
// HTTP GET requests and deferred local-file reads, completed on the main loop.
// Nothing about a request changes except inside Http::poll(), which the main loop calls once a frame,
// so a component or routine can read a request's state without locks.
#include "engine/image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpOptions {
    double timeoutSeconds = 10;  // whole transfer, connection included; zero or less means no limit
    // The largest body taken; a larger one fails the request. Zero: the client's own cap (64 MiB).
    std::size_t maxBytes = 0;
};

// One request's state and result. Shared between the caller and the Http that completes it.
class HttpRequest {
public:
    bool isDone() const { return done_; }
    bool succeeded() const { return done_ && error_.empty(); }
    // The final HTTP status code; 0 for local files and for requests that never reached a server.
    long status() const { return status_; }
    // Empty on success; "HTTP 404" for a bad status; the transport's message for a failure or time-out.
    std::string error() const { return error_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    // The body decoded as an image, once, on first use; empty while pending, on failure or for non-images.
    const std::optional<Image>& image() const;
    std::string url() const { return url_; }
    // Runs `callback` once, inside the poll() that completes the request, after its result is in
    // place; at once when the request is already done. A later call replaces an earlier callback.
    void whenDone(std::function<void()> callback);

private:
    friend class Http;
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}
    void finish(long status, std::string error, std::vector<std::uint8_t> bytes);

    std::string url_;
    bool done_ = false;
    long status_ = 0;
    std::string error_;
    std::vector<std::uint8_t> bytes_;
    mutable bool imageDecoded_ = false;
    mutable std::optional<Image> image_;
    std::function<void()> onDone_;
};

// Local file reads (file:// addresses, streaming assets) use the same request type.
using FileRequest = HttpRequest;

class Http {
public:
    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // The instance the main loop polls.
    static Http& shared();

    // Starts a GET. "http://" and "https://" go over the network (TLS verified, redirects limited to the
    // same two schemes); "file://" followed by an absolute path reads that regular file. Anything else
    // fails. Whatever happens, the request completes inside a later poll(), never during this call.
    std::shared_ptr<HttpRequest> get(std::string url, HttpOptions options = {});
    // A deferred read of a local regular file, completed on the next poll().
    std::shared_ptr<FileRequest> getFile(const std::filesystem::path& path);
    // A request that fails with this error on the next poll(); for callers that refuse a request early
    // but still owe their caller a request to wait on.
    std::shared_ptr<HttpRequest> failed(std::string url, std::string error);

    // Advances transfers and completes finished requests. waitMs > 0 lets it wait that long for network
    // activity when transfers are running and nothing else completed.
    void poll(int waitMs = 0);
    // Ends every pending request at once with the error "cancelled".
    void cancelAll();
    bool idle() const;

    // Percent-encodes everything except the unreserved characters A-Z a-z 0-9 - . _ ~
    static std::string escape(std::string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
