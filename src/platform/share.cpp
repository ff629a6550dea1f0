/*
 * Both share calls go through one helper, which puts the operation name, the message and, where
 * there is one, the picture's path on lines of their own in a single text file, then logs either
 * the place or the failure.
 */
#include "platform/share.h"

#include "engine/data_folder.h"
#include "engine/log.h"

namespace engine {

namespace {
void keep(const std::string& operation, const std::string& text, const std::string& imagePath) {
    std::string content = operation + "\n" + text + "\n";
    // A text share passes an empty path, so its content ends after the message.
    if (!imagePath.empty()) content += imagePath + "\n";
    if (DataFolder::write(SimulatedShareSheet::kFile, content))
        Console::write("[ share ] " + operation + " kept in " + DataFolder::pathOf(SimulatedShareSheet::kFile).string());
    else
        Console::error("[ share ] " + operation + ": cannot write " + SimulatedShareSheet::kFile);
}
}  // namespace

void SimulatedShareSheet::shareText(const std::string& text, bool, const std::string&) { keep("ShareText", text, ""); }

void SimulatedShareSheet::shareScreenshotAndText(const std::string& text, const std::string& imagePath, bool,
                                                 const std::string&) {
    keep("ShareScreenshotAndText", text, imagePath);
}

}  // namespace engine
