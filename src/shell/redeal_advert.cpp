#include "shell/redeal_advert.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/message.h"

ENGINE_COMPONENT(CRedealAdvert, void)

void CRedealAdvert::describe(engine::ClassInfo& info) {
    info.field("m_AdvertOnRedeal", &CRedealAdvert::m_AdvertOnRedeal);
    info.field("m_RedealCount", &CRedealAdvert::m_RedealCount);
    info.target("CheckPlayFullscreenAdvert", &CRedealAdvert::CheckPlayFullscreenAdvert);
}

void CRedealAdvert::OnEnable() { m_RedealCount = 0; }

void CRedealAdvert::CheckPlayFullscreenAdvert() {
    ++m_RedealCount;
    if (m_RedealCount < m_AdvertOnRedeal) return;
    Util::Log(this, "[ Show Advert From All The Redeals ]", &object(), Logging::_LogType::General);
    RequestFullscreenAdvert(&object());
    m_RedealCount = 0;
}

bool CRedealAdvert::RequestFullscreenAdvert(engine::SceneObject* context) {
    Game* game = Game::Instance();
    engine::Component* frontDoor = game ? game->m_AdvertMediationServerComp.get() : nullptr;
    int receivers = 0;
    if (frontDoor) receivers = engine::sendMessage(frontDoor->object(), "ForceShowFullscreen");
    if (receivers > 0) return true;
    Util::Log(nullptr, "[ No advert front door: full-screen advert skipped ]", context,
              Logging::_LogType::Advertising);
    return false;
}
