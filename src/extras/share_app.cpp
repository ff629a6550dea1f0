/*
 * Prepares a share text with a store link and passes it to the platform, optionally with a
 * screenshot. BuildAppStoreURL fills the message and links from the product settings, and should
 * run before Share if those are wanted. Share only starts a routine, which requests the capture,
 * waits and then sends, so it returns before anything has been shared.
 */
#include "extras/share_app.h"

#include "core/game.h"
#include "core/logging.h"
#include "core/util.h"
#include "engine/data_folder.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "extras/extras_log.h"
#include "modifiers/links.h"
#include "platform/platform.h"

#include <memory>

namespace NativeShare {

void CDeviceShareData::describe(engine::ClassInfo& info) {
    info.field("m_DeviceType", &CDeviceShareData::m_DeviceType);
    info.field("link", &CDeviceShareData::link);
}

void CShareApp::describe(engine::ClassInfo& info) {
    info.field("m_GameComp", &CShareApp::m_GameComp);
    info.field("m_DefaultSubject", &CShareApp::m_DefaultSubject);
    info.field("m_DefaultMessage", &CShareApp::m_DefaultMessage);
    info.field("m_DefaultLink", &CShareApp::m_DefaultLink);
    info.field("m_LocaleShareData", &CShareApp::m_LocaleShareData);
    info.target("Share", &CShareApp::Share);
    info.target("BuildAppStoreURL", &CShareApp::BuildAppStoreURL);
}

// Share with a picture relies on this path, both as the capture's target and as the file handed to
// the platform.
void CShareApp::OnEnable() { m_ScreenshotPath = engine::DataFolder::root().string() + "/screenshot.png"; }

std::string CShareApp::ShareText() const {
    std::string link = m_DefaultLink;
    // An Android entry replaces the default link even while its own link is still empty. The loop
    // has no break, so a later entry overrides an earlier one.
    for (const CDeviceShareData& d : m_LocaleShareData)
        if (d.m_DeviceType == enums::_DeviceType::Android) link = d.link;
    return m_DefaultMessage + " " + link;
}

void CShareApp::Share(std::string arguments) {
    engine::Runtime* runtime = engine::Runtime::current();
    if (!runtime) return;
    // Text other than "image", including none, shares the message alone. The routine is started on
    // behalf of this component.
    runtime->startRoutine(*this, ShareRoutine(Util::ToLower(arguments) == "image"));
}

engine::Routine CShareApp::ShareRoutine(bool withImage) {
    co_await engine::nextFrame();
    auto captured = std::make_shared<bool>(false);
    if (withImage) {
        if (engine::RenderSystem* render = engine::RenderSystem::current()) {
            const std::string path = m_ScreenshotPath;
            // The callback keeps its own copy of the path, so it can run on a later frame without
            // reading the component.
            render->requestCapture(path, [captured, path](bool ok) {
                *captured = ok;
                if (!ok) extras::refuse("CShareApp", "the screen could not be captured to " + path);
            });
        } else {
            extras::refuse("CShareApp", "there is no screen to capture");
        }
    }
    // The pause applies to text-only shares too. ShareText is called after it, so a message or
    // link changed meanwhile is the one sent.
    co_await engine::waitSeconds(kSendDelay);
    if (withImage) engine::Platform::share().shareScreenshotAndText(ShareText(), m_ScreenshotPath, true, kChooserTitle);
    else engine::Platform::share().shareText(ShareText(), true, kChooserTitle);
}

void CShareApp::BuildAppStoreURL() {
    Game* game = m_GameComp.get();
    if (!game) {
        extras::refuse("CShareApp", "BuildAppStoreURL: no root object for the product settings");
        return;
    }
    // The store links are built from a copy: the short id stands in only for the links shared here,
    // never for the product settings other screens build their store links from.
    Game::CProductSettings product = game->m_ProductSettings;
    m_DefaultSubject = product.m_ProductName;
    m_DefaultMessage = "Why not share '" + product.m_ProductName + "' with your friends";
    m_DefaultLink = COpenURL::StoreURL(COpenURL::_StoreId::Google, product);
    // An id of eight characters or fewer counts as incomplete and is replaced; one of nine passes
    // unchanged.
    if (product.m_AppleAppStoreId.size() <= 8) {
        Util::Log(this, "Incomplete Apple App Store Id", &object(), Logging::_LogType::Misc);
        product.m_AppleAppStoreId = "00000000";
    }
    // Only links of existing Android and iOS entries are filled. No entries are added, and those
    // for other device types keep their link.
    for (CDeviceShareData& d : m_LocaleShareData) {
        if (d.m_DeviceType == enums::_DeviceType::Android) d.link = COpenURL::StoreURL(COpenURL::_StoreId::Google, product);
        else if (d.m_DeviceType == enums::_DeviceType::iOS) d.link = COpenURL::StoreURL(COpenURL::_StoreId::Apple, product);
    }
}

}  // namespace NativeShare

// Registered without the namespace, so the lookup name is "CShareApp".
ENGINE_RECORD_NAMED(NativeShare::CDeviceShareData, "CDeviceShareData")
ENGINE_COMPONENT_NAMED(NativeShare::CShareApp, void, "CShareApp")
