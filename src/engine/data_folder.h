#pragma once
// The persistent data folder: the game's own files that outlive a run ("/wordpot.dat", "device-id").
// Names may start with "/" and hold sub-folders but always stay inside the root. Every write replaces
// the whole file through a temporary file and a rename, so a crash leaves the old or the new content,
// never half of it. Nothing is created on disk until something is written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
public:
    // $XDG_DATA_HOME/cardgames, else ~/.local/share/cardgames.
    static std::filesystem::path defaultRoot();
    static void setRoot(std::filesystem::path root);
    static const std::filesystem::path& root();

    // The file a name stands for; an empty path for a refused name (empty, absolute after the leading
    // slashes, holding ".." or a NUL).
    static std::filesystem::path pathOf(std::string_view name);

    static bool write(std::string_view name, std::string_view content);
    static bool append(std::string_view name, std::string_view content);
    static std::optional<std::string> read(std::string_view name);
    static bool exists(std::string_view name);
    // Deletes a file (never a folder); false when there was none or the name is refused.
    static bool remove(std::string_view name);

    // Replaces any file, inside the data folder or not, the same way: through a temporary file
    // beside it and a rename. Creates the folder when missing; false when it cannot.
    static bool replaceFile(const std::filesystem::path& target, std::string_view content);
};

}  // namespace engine
