#include "engine/http.h"

#include "build_version.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// Nothing the game downloads comes near this; a larger body is a misbehaving server.
constexpr std::size_t kMaxBodyBytes = 64u * 1024u * 1024u;
constexpr long kMaxRedirects = 5;
constexpr const char* kNetworkProtocols = "http,https";

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lowerScheme(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

struct Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::vector<std::uint8_t> body;
    std::size_t maxBytes = kMaxBodyBytes;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (transfer->body.size() + n > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + n);
    return n;
}

struct LocalJob {
    std::shared_ptr<HttpRequest> request;
    std::filesystem::path path;
    std::string failure;  // when set, the job fails with it instead of reading
};

std::string readRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "file not found: " + path.string();
    if (!std::filesystem::is_regular_file(status)) return "not a regular file: " + path.string();
    // The same cap as a download: a local file is no reason to read without end.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "cannot read file: " + path.string();
    if (size > kMaxBodyBytes) return "file larger than " + std::to_string(kMaxBodyBytes) + " bytes: " + path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open file: " + path.string();
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    out.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return "cannot read file: " + path.string();
    return {};
}

}  // namespace

const std::optional<Image>& HttpRequest::image() const {
    if (!done_ || !error_.empty()) {
        static const std::optional<Image> none;
        return none;
    }
    if (!imageDecoded_) {
        image_ = Image::decode(bytes_);
        imageDecoded_ = true;
    }
    return image_;
}

void HttpRequest::finish(long status, std::string error, std::vector<std::uint8_t> bytes) {
    status_ = status;
    error_ = std::move(error);
    bytes_ = std::move(bytes);
    done_ = true;
    if (onDone_) std::exchange(onDone_, nullptr)();
}

void HttpRequest::whenDone(std::function<void()> callback) {
    if (done_) {
        if (callback) callback();
        return;
    }
    onDone_ = std::move(callback);
}

struct Http::Impl {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::vector<LocalJob> local;

    void complete(Transfer& transfer, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (code != CURLE_OK) {
            if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
                error = "response larger than " + std::to_string(transfer.maxBytes) + " bytes";
            else if (transfer.errorBuffer[0] != '\0')
                error = transfer.errorBuffer;
            else
                error = curl_easy_strerror(code);
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        transfer.request->finish(status, std::move(error), std::move(transfer.body));
    }

    void release(Transfer& transfer) {
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
};

Http::Http() : impl_(std::make_unique<Impl>()) {
    initialiseCurlOnce();
    impl_->multi = curl_multi_init();
}

Http::~Http() {
    cancelAll();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

Http& Http::shared() {
    static Http instance;
    return instance;
}

std::shared_ptr<HttpRequest> Http::failed(std::string url, std::string error) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(url)));
    impl_->local.push_back({request, {}, std::move(error)});
    return request;
}

std::shared_ptr<FileRequest> Http::getFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    std::shared_ptr<HttpRequest> request(new HttpRequest("file://" + absolute.string()));
    impl_->local.push_back({request, absolute, {}});
    return request;
}

std::shared_ptr<HttpRequest> Http::get(std::string url, HttpOptions options) {
    if (url.find('\0') != std::string::npos || hasControlCharacter(url))
        return failed(url, "invalid URL: contains control characters");

    const std::string scheme = lowerScheme(url);
    const bool hasAuthority = url.compare(scheme.size(), 3, "://") == 0;
    if (scheme.empty() || !hasAuthority) return failed(url, "invalid URL: " + url);
    if (scheme == "file") {
        std::string_view path = std::string_view(url).substr(7);
        if (path.substr(0, 10) == "localhost/") path.remove_prefix(9);
        if (path.empty() || path.front() != '/') return failed(url, "file URL must name an absolute path: " + url);
        std::shared_ptr<HttpRequest> request(new HttpRequest(url));
        impl_->local.push_back({request, std::filesystem::path(path), {}});
        return request;
    }
    if (scheme != "http" && scheme != "https")
        return failed(url, "unsupported URL scheme \"" + scheme + "\" (only http and https are allowed)");

    std::shared_ptr<HttpRequest> request(new HttpRequest(url));
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    if (options.maxBytes > 0) transfer->maxBytes = std::min(options.maxBytes, kMaxBodyBytes);
    transfer->easy = curl_easy_init();
    if (!transfer->easy || !impl_->multi) {
        if (transfer->easy) curl_easy_cleanup(transfer->easy);
        return failed(url, "cannot start an HTTP transfer");
    }

    CURL* easy = transfer->easy;
    // The restrictions that keep a transfer to the network and to verified peers: a library that
    // refuses one of them must not leave the transfer running without it.
    const bool restricted = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kNetworkProtocols) == CURLE_OK &&
                            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kNetworkProtocols) == CURLE_OK &&
                            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
                            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                             static_cast<curl_off_t>(transfer->maxBytes)) == CURLE_OK;
    if (!restricted) {
        curl_easy_cleanup(easy);
        return failed(url, "cannot restrict the HTTP transfer to safe protocols");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "cardgames/" CARDGAMES_VERSION_TEXT);
    if (options.timeoutSeconds > 0) {
        const double ms = std::ceil(options.timeoutSeconds * 1000.0);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(ms, 24.0 * 3600.0 * 1000.0)));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return failed(url, "cannot start an HTTP transfer");
    }
    impl_->transfers.push_back(std::move(transfer));
    return request;
}

void Http::poll(int waitMs) {
    // Local reads first: they were promised for this poll.
    std::vector<LocalJob> jobs;
    jobs.swap(impl_->local);
    for (auto& job : jobs) {
        if (!job.failure.empty()) {
            job.request->finish(0, std::move(job.failure), {});
            continue;
        }
        std::vector<std::uint8_t> bytes;
        std::string error = readRegularFile(job.path, bytes);
        if (!error.empty()) bytes.clear();
        job.request->finish(0, std::move(error), std::move(bytes));
    }

    if (impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    if (waitMs > 0 && running > 0 && jobs.empty()) {
        curl_multi_poll(impl_->multi, nullptr, 0, waitMs, nullptr);
        curl_multi_perform(impl_->multi, &running);
    }

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (!transfer) continue;
        const CURLcode code = message->data.result;
        impl_->complete(*transfer, code);
        impl_->release(*transfer);
    }
    std::erase_if(impl_->transfers, [](const auto& transfer) { return transfer->easy == nullptr; });
}

void Http::cancelAll() {
    for (auto& transfer : impl_->transfers) {
        if (!transfer->easy) continue;
        impl_->release(*transfer);
        transfer->request->finish(0, "cancelled", {});
    }
    impl_->transfers.clear();
    std::vector<LocalJob> jobs;
    jobs.swap(impl_->local);
    for (auto& job : jobs) job.request->finish(0, "cancelled", {});
}

bool Http::idle() const { return impl_->transfers.empty() && impl_->local.empty(); }

std::string Http::escape(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0f];
        }
    }
    return out;
}

}  // namespace engine
