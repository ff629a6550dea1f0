#pragma once
// CShareApp: hands a message and the game's store link, with or without a picture of the screen,
// to the platform's share sheet.
#include "core/enums.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

#include <string>
#include <vector>

class Game;

namespace NativeShare {

struct CDeviceShareData {
    enums::_DeviceType m_DeviceType = enums::_DeviceType::None;
    std::string link;
    static void describe(engine::ClassInfo& info);
};

class CShareApp : public engine::Behaviour {
public:
    static constexpr const char* kChooserTitle = "Select App To Share With";
    static constexpr double kSendDelay = 0.5;

    engine::Ref<Game> m_GameComp;
    std::string m_DefaultSubject;
    std::string m_DefaultMessage;
    std::string m_DefaultLink;
    std::vector<CDeviceShareData> m_LocaleShareData;

    static void describe(engine::ClassInfo& info);

    // Message target: "image" (any letter case) shares a picture of the screen with the text.
    void Share(std::string arguments);
    // Fills the default texts and every Android and iOS entry's store link from the product settings.
    void BuildAppStoreURL();
    // The text sent: the message, a space and the last Android entry's link (else the default link).
    std::string ShareText() const;
    const std::string& ScreenshotPath() const { return m_ScreenshotPath; }

    void OnEnable() override;

private:
    engine::Routine ShareRoutine(bool withImage);
    std::string m_ScreenshotPath;
};

}  // namespace NativeShare
