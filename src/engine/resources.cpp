#include "engine/resources.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

namespace {

std::vector<std::filesystem::path>& rootList() {
    static std::vector<std::filesystem::path> roots = Resources::defaultRoots();
    return roots;
}

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

template <typename Container>
std::optional<Container> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Container out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return out;
}

}  // namespace

std::vector<std::filesystem::path> Resources::defaultRoots() {
    return {CARDGAMES_BUILD_ASSETS, CARDGAMES_SOURCE_ASSETS};
}

void Resources::setRoots(std::vector<std::filesystem::path> roots) { rootList() = std::move(roots); }

const std::vector<std::filesystem::path>& Resources::roots() { return rootList(); }

bool Resources::isSafePath(std::string_view resourcePath) {
    if (resourcePath.empty() || resourcePath.front() == '/') return false;
    if (resourcePath.find("..") != std::string_view::npos) return false;
    if (resourcePath.find('\\') != std::string_view::npos) return false;
    if (resourcePath.find('\0') != std::string_view::npos) return false;
    return true;
}

std::optional<std::filesystem::path> Resources::find(std::string_view resourcePath,
                                                     std::initializer_list<std::string_view> extensions) {
    if (!isSafePath(resourcePath)) return std::nullopt;
    const std::filesystem::path relative{std::string(resourcePath)};
    const bool asIs = extensions.size() == 0 || relative.has_extension();
    for (const auto& root : rootList()) {
        if (asIs) {
            auto candidate = root / relative;
            if (isRegularFile(candidate)) return candidate;
            continue;
        }
        for (std::string_view extension : extensions) {
            auto candidate = root / std::filesystem::path(std::string(resourcePath) + std::string(extension));
            if (isRegularFile(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::readText(std::string_view resourcePath,
                                               std::initializer_list<std::string_view> extensions) {
    auto path = find(resourcePath, extensions);
    if (!path) return std::nullopt;
    return readWhole<std::string>(*path);
}

std::optional<std::vector<std::uint8_t>> Resources::readBytes(std::string_view resourcePath,
                                                              std::initializer_list<std::string_view> extensions) {
    auto path = find(resourcePath, extensions);
    if (!path) return std::nullopt;
    return readWhole<std::vector<std::uint8_t>>(*path);
}

std::shared_ptr<FileRequest> Resources::requestStreaming(std::string_view relativePath) {
    const std::string resourcePath = "streaming/" + std::string(relativePath);
    if (!isSafePath(relativePath))
        return Http::shared().failed(resourcePath, "refused streaming asset path: " + resourcePath);
    auto path = find(resourcePath);
    if (!path) return Http::shared().failed(resourcePath, "streaming asset not found: " + resourcePath);
    return Http::shared().getFile(*path);
}

}  // namespace engine
