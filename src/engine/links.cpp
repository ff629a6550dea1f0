#include "engine/links.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine {

namespace {

std::function<bool(std::string_view)>& opener() {
    static std::function<bool(std::string_view)> replacement;
    return replacement;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isAllowed(std::string_view url) {
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://") ||
           startsWithIgnoringCase(url, "mailto:");
}

std::string schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : std::min<std::size_t>(colon, 16)));
    for (char& c : scheme) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) c = '?';
    }
    return scheme;
}

bool spawnOpener(std::string_view url) {
    std::string program = "xdg-open";
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};

    // The console owns standard output; keep the opener's chatter out of it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        std::fprintf(stderr, "openLink: cannot start xdg-open\n");
        return false;
    }
    // Reap the child without blocking the main loop or touching anyone's SIGCHLD handler.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

bool openLink(std::string_view url) {
    if (!isAllowed(url)) {
        // The scheme only: the rest of a link may carry personal data.
        std::fprintf(stderr, "openLink: refused a link with scheme \"%s\" (only http, https and mailto open)\n",
                     schemeOf(url).c_str());
        return false;
    }
    if (auto& replacement = opener()) return replacement(url);
    return spawnOpener(url);
}

void setLinkOpenerForTests(std::function<bool(std::string_view)> replacement) { opener() = std::move(replacement); }

}  // namespace engine
