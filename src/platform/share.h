#pragma once
// The phone's share sheet. On the desktop nothing takes a share, so the simulated sheet keeps what
// would have been shared: the message (and the picture's path) go to "shared.txt" in the data
// folder and one console line says where; nothing is handed to a shell or another program. Tests
// use the recording one.
#include <string>
#include <vector>

namespace engine {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void shareText(const std::string& text, bool flag, const std::string& chooserTitle) = 0;
    virtual void shareScreenshotAndText(const std::string& text, const std::string& imagePath, bool flag,
                                        const std::string& chooserTitle) = 0;
};

class SimulatedShareSheet : public ShareSheet {
public:
    static constexpr const char* kFile = "shared.txt";
    void shareText(const std::string& text, bool flag, const std::string& chooserTitle) override;
    void shareScreenshotAndText(const std::string& text, const std::string& imagePath, bool flag,
                                const std::string& chooserTitle) override;
};

class RecordingShareSheet : public ShareSheet {
public:
    struct Call {
        std::string operation;  // "ShareText" or "ShareScreenshotAndText"
        std::string text, imagePath;
        bool flag = false;
        std::string chooserTitle;
    };
    std::vector<Call> calls;

    void shareText(const std::string& text, bool flag, const std::string& chooserTitle) override {
        calls.push_back({"ShareText", text, "", flag, chooserTitle});
    }
    void shareScreenshotAndText(const std::string& text, const std::string& imagePath, bool flag,
                                const std::string& chooserTitle) override {
        calls.push_back({"ShareScreenshotAndText", text, imagePath, flag, chooserTitle});
    }
};

}  // namespace engine
