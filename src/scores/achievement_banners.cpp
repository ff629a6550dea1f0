/*
 * Binds the fields of the two banners to their names and fills the banners with text and an icon.
 * Each part is reached through a reference that may be empty, and an empty one is skipped. The
 * notification banner also counts down its first fixed updates, placing itself anew each time, and
 * switches its object off when the count runs out.
 */
#include "scores/achievement_banners.h"

#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/anchoring.h"
#include "modifiers/curve_animations.h"

namespace GameServices {

void CAchievementBannerComp::describe(engine::ClassInfo& info) {
    using C = CAchievementBannerComp;
    info.field("m_OnOpenAudio", &C::m_OnOpenAudio);
    info.field("m_Object", &C::m_Object);
    info.field("m_Title", &C::m_Title);
    info.field("m_UnlockText", &C::m_UnlockText);
    info.field("m_Points", &C::m_Points);
    info.field("m_Icon", &C::m_Icon);
}

void CAchievementBannerComp::UpdateIcon(const std::string& filename) {
    if (CSprite* icon = m_Icon.get()) icon->UpdateResource(filename);
}

void CNotificationBannerComp::describe(engine::ClassInfo& info) {
    using C = CNotificationBannerComp;
    info.field("m_Title", &C::m_Title);
    info.field("m_Description", &C::m_Description);
    info.field("m_AnchorPosition", &C::m_AnchorPosition);
    info.field("m_TransformAnim", &C::m_TransformAnim);
    info.field("m_FrameCounter", &C::m_FrameCounter);
}

void CNotificationBannerComp::SetDetails(const std::string& title, const std::string& description) {
    if (CBaseBitmapFont* text = m_Title.get()) text->SetText(title, true);
    if (CBaseBitmapFont* text = m_Description.get()) text->SetText(description, true);
}

void CNotificationBannerComp::FixedUpdate() {
    // With the default of 10, the tenth step switches the object off. The count then stays at 0,
    // so a banner shown later is neither moved nor hidden from here.
    if (m_FrameCounter <= 0) return;
    // The anchor goes first, because the animation takes its starting place from the result.
    if (CAnchorPosition* anchor = m_AnchorPosition.get()) anchor->UpdatePosition();
    if (CTransformAnimate* anim = m_TransformAnim.get()) anim->UpdateOriginalPosition();
    if (--m_FrameCounter <= 0) object().setActive(false);
}

}  // namespace GameServices

ENGINE_COMPONENT_NAMED(GameServices::CAchievementBannerComp, void, "CAchievementBannerComp")
ENGINE_COMPONENT_NAMED(GameServices::CNotificationBannerComp, void, "CNotificationBannerComp")
