#pragma once
// Components that change what a sprite shows rather than where it is:
// - CSpriteAnim flips a sprite through a list of atlas images, shifting each image by the
//   difference of its trim from the first image's so the picture stays in place;
// - CSpriteUVManipulation scrolls a sprite's texture rectangle (or its material's texture offset)
//   by two curves;
// - Vantor::UV::Modifiers::CUVModifier scrolls a material's texture offset with another object's
//   position (parallax);
// - CSetSpriteQuadInfo puts listed sprites back to a position, rotation, scale and alpha;
// - CLocaleGraphic swaps a sprite's image for the one of the forced language, once.
//
// Texture rectangles go to the sprite's own quad (UIQuadObject::SetUV), never into the atlas
// image record other sprites share. A material texture offset is material data that the renderer
// adds to every texture coordinate it draws with that material (wrapping the texture): on an atlas
// sheet's shared material it moves every sprite of that sheet, so scrolled sprites keep their own
// material (a unique quad or a loose texture).
#include "core/localization.h"
#include "core/messages.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/draw_list.h"

#include <memory>
#include <string>
#include <vector>

class CSprite;
namespace Pellux {
class CImageData;
}

class CSpriteAnim : public engine::Behaviour {
public:
    struct CFrameData {
        std::string m_Resource;                          // the atlas image name
        engine::Vec2 m_Offset;                           // trim compensation, computed at set-up
        std::shared_ptr<Pellux::CImageData> m_ImageData;  // looked up at set-up; none when unknown
        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<CSprite> m_SpriteQuad;
    bool m_Loop = true;
    bool m_StartOnEnable = true;
    bool m_ResetOnEnable = false;
    float m_FrameTime = 0;  // seconds per frame
    std::vector<CFrameData> m_FrameData;
    MessageList m_OnFinishMessages;

    bool m_Initialised = false;
    bool m_Started = false;
    float m_InternalTimer = 0;
    int m_FrameID = 0;
    int m_ActualFrameCount = 0;
    engine::Vec3 m_OriginalPosition;  // the reference trim (x and w used)

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    // Set-up: the trim offsets of every frame against the image the sprite shows now.
    void FixedUpdate() override;
    // Frame timing (frame time).
    void Update() override;

    // Message targets.
    // Frame 0 and running; nothing is shown until the next frame change (frame 1).
    void Play(const std::string& arguments);
    // "n" shows frame n at once, "n,play" also runs; empty shows frame 0. A frame number that is
    // not a decimal integer or not a frame index changes nothing.
    void Reset(const std::string& arguments);
    // "enable" pauses, "disable" resumes (any letter case).
    void Pause(const std::string& arguments);

    // Shows the frame: the sprite's offset x and y become the negated frame offset, then its image.
    void ShowFrame(int frame);
};

class CSpriteUVManipulation : public engine::Behaviour {
public:
    engine::Ref<CSprite> m_Quad;
    engine::AnimationCurve m_UAnimate;
    engine::AnimationCurve m_VAnimate;
    bool m_Loop = false;
    bool m_RunOnCreate = false;  // also the pending-start flag
    bool m_RunOnEnable = false;
    bool m_PlayBackwards = false;
    bool m_UseTextureOffset = false;
    float m_Speed = 1;
    float m_Scale = 1;
    engine::Vec4 m_StartUV{0, 0, 1, 1};  // left, top, right, bottom
    float m_MaxHorizontalTime = 0;
    float m_MaxVerticalTime = 0;
    float m_TimerThroughHorizontalAnim = 0;
    float m_TimerThroughVerticalAnim = 0;
    bool m_AnimStarted = false;
    engine::Vec4 m_UV{0, 0, 1, 1};
    MessageList m_OnFinishedMessages;

    static void describe(engine::ClassInfo& info);

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

    // Message targets. Play: "reset" starts again from the beginning at the next step, "back"
    // plays from the ends towards 0; otherwise the timers go on from where they are.
    void Play(const std::string& arguments);
    void Reset(const std::string& arguments);
    void Pause(const std::string& arguments);

    // The maxima only grow: each becomes at least its curve's last key time.
    void CalculateMaxTime();

private:
    void makePending();
    void apply();
};

namespace Vantor::UV::Modifiers {

class CUVModifier : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> m_ObjectToTrack;
    engine::Vec2 m_OffsetMultiplier;
    std::shared_ptr<engine::Material> m_Material;
    engine::Vec3 m_UVOffsetPosition;  // the offset written last; z 0

    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void Update() override;
};

}  // namespace Vantor::UV::Modifiers

class CSetSpriteQuadInfo : public engine::Behaviour {
public:
    std::vector<engine::Ref<CSprite>> m_QuadList;
    bool m_SetTransformPos = true;
    engine::Vec3 m_Position;  // world position
    bool m_ResetRotation = true;
    float m_Rotation = 0;
    bool m_ResetScale = true;
    float m_Scale = 1;
    bool m_ResetAlpha = true;
    float m_Alpha = 1;

    static void describe(engine::ClassInfo& info);
    // Message target; the argument is not read.
    void Reset(const std::string& arguments);
};

// The image a sprite shows in one language.
struct CLocaleGraphicData {
    SystemLanguage m_Language = SystemLanguage::Unknown;
    std::string m_Resource;
    static void describe(engine::ClassInfo& info);
};

class CLocaleGraphic : public engine::Behaviour {
public:
    engine::Ref<CSprite> m_Quad;
    std::vector<CLocaleGraphicData> m_LocaleData;
    bool m_Initialised = false;

    static void describe(engine::ClassInfo& info);
    // Once the sprite is ready: the first entry of the forced language sets its image. A later
    // language change does not swap it again.
    void FixedUpdate() override;
};
