#include "engine/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

std::optional<std::filesystem::path>& rootSlot() {
    static std::optional<std::filesystem::path> root;
    return root;
}

bool writeAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes next to the target, flushes to disk, then renames over it: readers and crashes see either
// the old file or the complete new one.
bool replaceWhole(const std::filesystem::path& target, std::string_view content) {
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return false;
    if (std::filesystem::is_directory(target, ec)) return false;

    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.data(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.data());
        return false;
    }
    // The new name is only durable once the folder holding it is on disk too.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

std::filesystem::path DataFolder::defaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "cardgames";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "cardgames";
    return std::filesystem::current_path() / "cardgames-data";
}

bool DataFolder::replaceFile(const std::filesystem::path& target, std::string_view content) {
    return replaceWhole(target, content);
}

void DataFolder::setRoot(std::filesystem::path root) { rootSlot() = std::move(root); }

const std::filesystem::path& DataFolder::root() {
    auto& slot = rootSlot();
    if (!slot) slot = defaultRoot();
    return *slot;
}

std::filesystem::path DataFolder::pathOf(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (name.empty() || name.back() == '/') return {};
    if (name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos) return {};
    const std::filesystem::path relative{std::string(name)};
    if (relative.is_absolute()) return {};
    return root() / relative;
}

bool DataFolder::write(std::string_view name, std::string_view content) {
    const auto path = pathOf(name);
    if (path.empty()) return false;
    return replaceWhole(path, content);
}

bool DataFolder::append(std::string_view name, std::string_view content) {
    const auto path = pathOf(name);
    if (path.empty()) return false;
    std::string whole;
    if (exists(name)) {
        auto existing = read(name);
        if (!existing) return false;
        whole = std::move(*existing);
    }
    whole.append(content);
    return replaceWhole(path, whole);
}

std::optional<std::string> DataFolder::read(std::string_view name) {
    const auto path = pathOf(name);
    if (path.empty() || !exists(name)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return content;
}

bool DataFolder::exists(std::string_view name) {
    const auto path = pathOf(name);
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool DataFolder::remove(std::string_view name) {
    const auto path = pathOf(name);
    if (path.empty()) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) return false;
    return std::filesystem::remove(path, ec);
}

}  // namespace engine
