#pragma once
// CSprite: shows one atlas image, or one image cut into nine slices for a stretchable panel. It
// looks the image up by file name in the atlas registry, sizes the quad from the image's trimmed
// size and its own settings, places it by anchor and origin, applies texture overrides and padding,
// picks a per-language image and carries a button record (CQuadButton) that makes it clickable.
// It builds itself in its first physics step after being started or enabled, and when asked.
//
// UpdateObjectFromInspector(true) re-places the sprite and re-reads its atlas image;
// UpdateResource(name) changes its image.
#include "core/game.h"
#include "core/localization.h"
#include "graphics/base_graphic.h"
#include "graphics/quad_button.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Image and size settings of a sprite.
class CSpriteMisc {
public:
    enums::_DIRECTION m_Axis = enums::_DIRECTION::Billboard;
    float m_SliceCornerSize = 0;  // above 0: nine slices
    bool m_IsQuadUnique = false;  // keeps its own material; skipped by the atlas refresh
    bool m_SetAsActualSize = false;
    engine::Vec2 m_AddToSize;
    std::string m_Filename;  // the atlas image name, e.g. "cards/back_blue.png"
    std::shared_ptr<engine::Texture> m_Texture;  // a loose texture, also the looked-up image's sheet texture
    int m_SelectedTextureIndex = 0;
    engine::Vec4 m_Margin;  // x left, y top, z right, w bottom

    static void describe(engine::ClassInfo& info);
};

// Texture-coordinate override and padding.
class CSpriteUVSettings {
public:
    engine::Vec4 m_Override;  // zero: no override
    engine::Vec4 m_Padding;   // copied into the quad object's texture padding
    engine::Vec2 m_Offset;

    static void describe(engine::ClassInfo& info);
};

// The image of one language.
class CLocalizeSpriteInfo {
public:
    bool m_Expanded = true;  // editing aid
    SystemLanguage m_Language = SystemLanguage::Unknown;
    std::string m_Resource;

    static void describe(engine::ClassInfo& info);
};

class CSprite : public CSpriteNode, public IUIBlocker {
public:
    CSprite();
    static void describe(engine::ClassInfo& info);

    // ---- fields
    CSpriteMisc m_Misc;
    CSpriteUVSettings m_UVSettings;
    std::vector<CLocalizeSpriteInfo> m_LocalizeSpriteData;
    CQuadButton m_ButtonData;
    bool m_RulesExpanded = false;  // editing aids
    bool m_OnClickMessagesExpanded = false;
    bool m_OnReleaseMessagesExpanded = false;
    bool m_OnUpdateMessagesExpanded = false;
    bool m_ButtonDataBool = false;
    bool m_Clicked = false;  // a once-only button has clicked (until ResetClick)
    float m_DeltaTime = 0;
    int m_FirstRun = 1;  // pending first-run generations
    engine::Vec3 m_TempVector;

    // ---- graphic operations
    void Generate(bool forceUpdate, bool updateUV, bool stripColourData) override;
    void UpdateObjectFromInspector(bool checkforresource) override;
    // The physics step: first-run generation and the button timers.
    void ForceUpdate() override;
    void PreRun() override;

    // ---- lifecycle
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    // ---- sizing and images
    void UpdateSize(bool force);
    bool UsesMargin() const;
    void SetScale(float scale);
    void SetRotation(float rotation);
    void UseUVOverrides();
    bool IsIntialised() const { return true; }
    // Message target: a new image name, then a rebuild.
    void UpdateResource(std::string arguments);
    // The same, then re-placed; the flag has no effect.
    void UpdateResource(const std::string& filename, bool deleteObject);
    // Message target: exactly "alphaoff" sets alpha 0, anything else 1; then the colours are pushed.
    void Reset(std::string arguments);

    // ---- clicks
    // The click message: ProcessClicks when the object is active or the button is RemoteClickOnly.
    void ProcessGenericClicks(bool doubleClicked);
    void ProcessClicks(bool doubleClicked);
    bool UIBlockCheck() override;
    void ForceClick(std::string arguments);
    void ForceDoubleClick(std::string arguments);
    void ForceClickMessages(std::string arguments);
    void DisableClick(std::string arguments);
    void ResetClick(std::string arguments);

    // Picks the current language's image from m_LocalizeSpriteData; a language without one of its
    // own shows the image the sprite was made with.
    void PickLocalizedImage();
    // After a language change: every sprite with per-language images picks and rebuilds.
    static void RefreshLocalizedSprites();

private:
    void physicsStep();
    std::optional<std::string> m_UnlocalizedFilename;  // the image before any language picked one
};
