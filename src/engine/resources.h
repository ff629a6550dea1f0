#pragma once
// The asset folders: read-only files looked up by resource path ("localization/strings",
// "cards/hearts_1.png") in an ordered list of roots, generated assets before hand-written ones.
#include "engine/http.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // The build tree's generated assets, then the source tree's assets.
    static std::vector<std::filesystem::path> defaultRoots();
    static void setRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& roots();

    // A resource path is relative, uses forward slashes and never leaves its root: absolute paths and
    // paths holding "..", a backslash or a NUL are refused. A path without an extension tries each of
    // `extensions` in order, root by root (an earlier root wins); a path with one is taken as is.
    static bool isSafePath(std::string_view resourcePath);
    static std::optional<std::filesystem::path> find(std::string_view resourcePath,
                                                     std::initializer_list<std::string_view> extensions = {});
    static std::optional<std::string> readText(std::string_view resourcePath,
                                               std::initializer_list<std::string_view> extensions = {});
    static std::optional<std::vector<std::uint8_t>> readBytes(std::string_view resourcePath,
                                                              std::initializer_list<std::string_view> extensions = {});

    // Reads a file under the roots' "streaming/" folder. The request completes on a later
    // Http::shared().poll(), never during this call, as the streamed read would on a phone.
    static std::shared_ptr<FileRequest> requestStreaming(std::string_view relativePath);
};

}  // namespace engine
