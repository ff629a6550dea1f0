#pragma once
// The two banners of the game services: the achievement banner (title, unlock text, points and an
// icon under one root object) and the notification banner (a title and a text that slide in by
// their transform animation). The game services drive both; neither decides when it shows.
#include "engine/audio_player.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class CBaseBitmapFont;
class CSprite;
class CAnchorPosition;
class CTransformAnimate;

namespace GameServices {

class CAchievementBannerComp : public engine::Behaviour {
public:
    engine::AudioClipRef m_OnOpenAudio;  // held for the scene
    engine::Ref<engine::SceneObject> m_Object;
    engine::Ref<CBaseBitmapFont> m_Title;
    engine::Ref<CBaseBitmapFont> m_UnlockText;
    engine::Ref<CBaseBitmapFont> m_Points;
    engine::Ref<CSprite> m_Icon;

    static void describe(engine::ClassInfo& info);

    // The icon's image, when the banner has an icon.
    void UpdateIcon(const std::string& filename);
};

class CNotificationBannerComp : public engine::Behaviour {
public:
    engine::Ref<CBaseBitmapFont> m_Title;
    engine::Ref<CBaseBitmapFont> m_Description;
    engine::Ref<CAnchorPosition> m_AnchorPosition;
    engine::Ref<CTransformAnimate> m_TransformAnim;
    int m_FrameCounter = 10;

    static void describe(engine::ClassInfo& info);

    void SetDetails(const std::string& title, const std::string& description);

    // For its first steps the banner places itself by its anchor and takes that place as the
    // start of its slide, then switches itself off until the game services show it.
    void FixedUpdate() override;
};

}  // namespace GameServices
