#include "engine/http.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace {

using engine::Http;
using engine::HttpRequest;
using engine::Image;

// A loopback HTTP/1.1 server answering GETs from a fixed route table, one thread per connection.
class LoopbackServer {
public:
    struct Route {
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;
        bool slow = false;  // holds the answer back for two seconds, or until the server stops
    };

    explicit LoopbackServer(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);  // unblocks accept()
        if (acceptor_.joinable()) acceptor_.join();
        for (auto& worker : workers_) worker.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void acceptLoop() {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            std::lock_guard lock(mutex_);
            if (stopping_) {
                ::close(client);
                return;
            }
            workers_.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // "GET /path HTTP/1.1"
        const auto first = request.find(' ');
        const auto second = request.find(' ', first + 1);
        const std::string path = first == std::string::npos ? "" : request.substr(first + 1, second - first - 1);

        Route route{404, "text/plain", "not found", false};
        if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
        if (route.slow) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(2), [this] { return stopping_; });
        }
        std::string response = "HTTP/1.1 " + std::to_string(route.status) + " Status\r\nContent-Type: " +
                               route.contentType + "\r\nContent-Length: " + std::to_string(route.body.size()) +
                               "\r\nConnection: close\r\n\r\n" + route.body;
        ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
        ::close(client);
    }

    std::map<std::string, Route> routes_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// Polls until the request completes; the deadline only guards against a hang.
void pollUntilDone(Http& http, const std::shared_ptr<HttpRequest>& request) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline) http.poll(20);
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("http-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        // A 3 x 2 image whose top-left pixel is opaque red and the one beside it half-transparent blue.
        Image image;
        image.width = 3;
        image.height = 2;
        image.rgba.assign(3 * 2 * 4, 0);
        const std::uint8_t red[] = {255, 0, 0, 255}, blue[] = {0, 0, 255, 128};
        std::copy(std::begin(red), std::end(red), image.rgba.begin());
        std::copy(std::begin(blue), std::end(blue), image.rgba.begin() + 4);
        pngPath_ = folder_ / "card.png";
        ASSERT_TRUE(image.savePng(pngPath_.string()));
        std::ifstream in(pngPath_, std::ios::binary);
        png_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static void expectTestImage(const std::optional<Image>& image) {
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(std::vector<std::uint8_t>(image->rgba.begin(), image->rgba.begin() + 8),
                  (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    }

    std::filesystem::path folder_;
    std::filesystem::path pngPath_;
    std::string png_;
};

TEST_F(HttpTest, LoopbackRequestsCompleteOnlyInsidePoll) {
    LoopbackServer server({{"/hello", {200, "text/plain", "hello, table", false}},
                           {"/card.png", {200, "image/png", png_, false}}});
    ASSERT_NE(server.port(), 0);
    Http http;

    auto text = http.get(server.url("/hello"));
    auto picture = http.get(server.url("/card.png"));
    auto missing = http.get(server.url("/nowhere"));
    EXPECT_FALSE(text->isDone());
    EXPECT_FALSE(picture->isDone());
    EXPECT_FALSE(missing->isDone());

    pollUntilDone(http, text);
    pollUntilDone(http, picture);
    pollUntilDone(http, missing);

    ASSERT_TRUE(text->isDone());
    EXPECT_TRUE(text->succeeded());
    EXPECT_EQ(text->status(), 200);
    EXPECT_EQ(text->error(), "");
    EXPECT_EQ(text->text(), "hello, table");
    EXPECT_EQ(text->url(), server.url("/hello"));
    EXPECT_FALSE(text->image().has_value());

    ASSERT_TRUE(picture->succeeded()) << picture->error();
    expectTestImage(picture->image());
    EXPECT_EQ(&picture->image(), &picture->image()) << "decoded once and kept";

    ASSERT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->succeeded());
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->error(), "HTTP 404");
    EXPECT_EQ(missing->text(), "not found");
    EXPECT_TRUE(http.idle());
}

TEST_F(HttpTest, SlowServerTimesOut) {
    LoopbackServer server({{"/slow", {200, "text/plain", "late", true}}});
    Http http;
    auto request = http.get(server.url("/slow"), {.timeoutSeconds = 0.3});
    pollUntilDone(http, request);
    ASSERT_TRUE(request->isDone());
    EXPECT_FALSE(request->succeeded());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    EXPECT_TRUE(request->bytes().empty());
}

TEST_F(HttpTest, FileAddressReadsLocalTextureOnNextPoll) {
    Http http;
    auto texture = http.get("file://" + pngPath_.string());
    auto viaLocalhost = http.get("file://localhost" + pngPath_.string());
    auto folder = http.get("file://" + folder_.string());
    auto absent = http.get("file://" + (folder_ / "absent.png").string());
    // Sparse: larger than any download may be, without using the disk.
    const auto huge = folder_ / "huge.bin";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, 65u << 20);
    auto tooLarge = http.get("file://" + huge.string());
    EXPECT_FALSE(texture->isDone());

    http.poll();
    for (const auto& request : {texture, viaLocalhost, folder, absent}) EXPECT_TRUE(request->isDone()) << request->url();
    ASSERT_TRUE(texture->succeeded()) << texture->error();
    EXPECT_EQ(texture->status(), 0);
    expectTestImage(texture->image());
    EXPECT_TRUE(viaLocalhost->succeeded()) << viaLocalhost->error();
    EXPECT_NE(folder->error().find("not a regular file"), std::string::npos) << folder->error();
    EXPECT_NE(absent->error().find("not found"), std::string::npos) << absent->error();
    EXPECT_NE(tooLarge->error().find("larger than"), std::string::npos) << tooLarge->error();
    EXPECT_FALSE(absent->image().has_value());
}

TEST_F(HttpTest, RefusedAddressesFailOnNextPoll) {
    struct Case {
        std::string url;
        std::string errorFragment;
    };
    const Case cases[] = {
        {"ftp://127.0.0.1/file.txt", "unsupported URL scheme \"ftp\""},
        {"gopher://example.org/", "unsupported URL scheme \"gopher\""},
        {"file://relative/card.png", "absolute path"},
        {"no address at all", "invalid URL"},
        {"http://127.0.0.1/\r\nInjected: header", "control characters"},
    };
    Http http;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (const auto& c : cases) requests.push_back(http.get(c.url));
    for (const auto& request : requests) EXPECT_FALSE(request->isDone()) << request->url();
    http.poll();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        ASSERT_TRUE(requests[i]->isDone()) << cases[i].url;
        EXPECT_FALSE(requests[i]->succeeded()) << cases[i].url;
        EXPECT_NE(requests[i]->error().find(cases[i].errorFragment), std::string::npos)
            << cases[i].url << " -> " << requests[i]->error();
    }
}

TEST_F(HttpTest, CancelAllEndsPendingRequests) {
    LoopbackServer server({{"/slow", {200, "text/plain", "late", true}}});
    Http http;
    auto network = http.get(server.url("/slow"));
    auto file = http.get("file://" + pngPath_.string());
    http.poll();  // the file completes; the network request is under way
    EXPECT_TRUE(file->succeeded());
    EXPECT_FALSE(network->isDone());
    http.cancelAll();
    EXPECT_TRUE(network->isDone());
    EXPECT_EQ(network->error(), "cancelled");
    EXPECT_TRUE(http.idle());
}

TEST(HttpEscape, KeepsOnlyUnreservedCharacters) {
    struct Case {
        std::string_view text;
        std::string_view escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"two words", "two%20words"},
        {"a&b=c/d?e#f+g%", "a%26b%3Dc%2Fd%3Fe%23f%2Bg%25"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {std::string_view("nul\0x", 5), "nul%00x"},
    };
    for (const auto& c : cases) EXPECT_EQ(Http::escape(c.text), c.escaped) << c.text;
}

}  // namespace
