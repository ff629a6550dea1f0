#include "graphics/quad_button.h"

#include "audio/audio_library.h"
#include "core/game.h"
#include "core/game_controller.h"
#include "core/util.h"
#include "engine/message.h"
#include "engine/numbers.h"
#include "engine/runtime.h"
#include "graphics/sprite.h"

void CQuadButton::CAudioSettings::describe(engine::ClassInfo& info) {
    info.field("m_Audio", &CAudioSettings::m_Audio);
    info.field("m_Volume", &CAudioSettings::m_Volume);
}

void CQuadButton::describe(engine::ClassInfo& info) {
    using B = CQuadButton;
    info.field("m_ButtonType", &B::m_ButtonType);
    info.field("m_AudioSettings", &B::m_AudioSettings);
    info.field("m_RuleCount", &B::m_RuleCount);
    info.field("m_MaxClickTime", &B::m_MaxClickTime);
    info.field("m_Rules", &B::m_Rules);
    info.field("m_OnClick", &B::m_OnClick);
    info.field("m_OnRelease", &B::m_OnRelease);
    info.field("m_Quad", &B::m_Quad);
    info.field("m_DisableClickTimer", &B::m_DisableClickTimer);
    info.field("m_InternalClickTime", &B::m_InternalClickTime);
    info.field("m_ClickEnabled", &B::m_ClickEnabled);
    info.field("m_ClickOffset", &B::m_ClickOffset);
}

ENGINE_RECORD_NAMED(CQuadButton::CAudioSettings, "CQuadButton.CAudioSettings")
ENGINE_RECORD(CQuadButton)

engine::Component* CQuadButton::DefaultAudioLibrary() { return CAudioLibrary::Instance(); }

std::function<engine::Component*()> CQuadButton::s_FindAudioLibrary = CQuadButton::DefaultAudioLibrary;

std::string CQuadButton::ClickSoundArguments() const {
    return m_AudioSettings.m_Audio + ",0,1," + engine::formatNumber(m_AudioSettings.m_Volume);
}

void CQuadButton::PlaySound() {
    if (m_AudioSettings.m_Audio.empty() || !s_FindAudioLibrary) return;
    engine::Component* library = s_FindAudioLibrary();
    if (!library) return;
    engine::sendMessage(library->object(), "Play", ClickSoundArguments());
}

void CQuadButton::UpdateClickTimer(float stepTime) {
    if (m_InternalClickTime > 0) m_InternalClickTime = std::max(0.0f, m_InternalClickTime - stepTime);
}

void CQuadButton::ForceClickMessages() {
    switch (m_ButtonType) {
        case _ButtonType::Single:
        case _ButtonType::RemoteClickOnly:
        case _ButtonType::DoubleClick:
        case _ButtonType::Swipe:
        case _ButtonType::Continuous:
        case _ButtonType::External:
            Util::ProcessMessages(m_OnClick, static_cast<engine::Component*>(nullptr));
            break;
        default:
            break;
    }
}

bool CQuadButton::Click(bool) {
    try {
        Game* game = Game::Instance();
        CGame_Controller* controller = CGame_Controller::Instance();
        if (!game || !controller) return false;
        Game::CClickSetings& click = game->m_ClickSettings;
        CGame_Controller::CTouch& slot0 = controller->TouchData(0);
        const bool releaseFrame = slot0.m_PrevState == CGame_Controller::_STATE::Released;
        CSprite* S = m_Quad.get();

        // Locks: skipped on release frames so that a release always arrives.
        if (!releaseFrame && (!m_ClickEnabled || m_DisableClickTimer > 0 || click.m_DisableClickTimer > 0)) return false;

        if (m_ButtonType != _ButtonType::DoubleClick && m_ButtonType != _ButtonType::Continuous &&
            m_InternalClickTime > 0)
            return false;

        for (ComponentMessenger::MessageData& rule : m_Rules) {
            if (!rule.m_Script || !rule.m_Enabled) continue;
            rule.m_SendingObject = S ? &S->object() : nullptr;
            if (!Util::CheckIfWeCanPassRules(rule)) return false;
        }

        auto pressBookkeeping = [&] {
            click.m_StartDragPoint = slot0.m_vPosition;
            click.OriginalDragSpritePosition(S ? S->transform().position() : engine::Vec3{});
            click.OnClickedSprite(S);
        };

        switch (m_ButtonType) {
            case _ButtonType::Single:
            case _ButtonType::RemoteClickOnly:
                if (game->m_UIBlockerPressed) break;
                if (controller->m_Released) {
                    Util::ProcessMessages(m_OnRelease, S);
                } else {
                    pressBookkeeping();
                    Util::ProcessMessages(m_OnClick, S);
                    Util::ProcessMessages(click.m_OnClickedSpriteMessages, S);
                    PlaySound();
                }
                break;
            case _ButtonType::Swipe:
            case _ButtonType::Continuous:
                if (game->m_UIBlockerPressed) break;
                if (controller->m_Released) {
                    Util::ProcessMessages(m_OnRelease, S);
                    break;
                }
                pressBookkeeping();
                Util::ProcessMessages(m_OnClick, S);
                Util::ProcessMessages(click.m_OnClickedSpriteMessages, S);
                m_InternalClickTime = 0;
                controller->m_Released = false;
                return true;
            case _ButtonType::DoubleClick:
                if (click.m_InternalDoubleClickTimer > 0 && click.OnClickedSprite()) {
                    if (!click.m_SameClickObject) {
                        PlaySound();
                        Util::ProcessMessages(m_OnClick, S);
                        click.OnClickedSprite(nullptr);
                    } else if (click.OnReleasedSprite() == S) {
                        if (releaseFrame) {
                            Util::ProcessMessages(m_OnRelease, S);
                            click.m_InternalDoubleClickTimer = 0;
                            click.m_InternalDragTimer = 0;
                            click.OnReleasedSprite(S);
                            if (click.ObjectBeingDragged()) {
                                Util::ProcessMessages(click.m_OnDragReleaseMessages, S);
                                PlaySound();
                            }
                            click.OnClickedSprite(nullptr);
                            click.OnReleasedSprite(nullptr);
                            click.ObjectBeingDragged(nullptr);
                        } else {
                            Util::ProcessMessages(m_OnClick, S);
                            PlaySound();
                        }
                    } else if (!click.OnReleasedSprite()) {
                        click.OnReleasedSprite(S);
                    }
                } else {
                    pressBookkeeping();
                    Util::ProcessMessages(click.m_OnClickedSpriteMessages, static_cast<engine::Component*>(nullptr));
                    PlaySound();
                }
                break;
            default:
                break;
        }

        m_InternalClickTime = m_ButtonType == _ButtonType::Continuous ? 0.0f : m_MaxClickTime;
        controller->m_Released = false;
        return true;
    } catch (...) {
        // A failure inside a click counts as handled.
        engine::Runtime::reportSwallowed(nullptr, "button click");
        return true;
    }
}
