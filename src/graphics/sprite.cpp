#include "graphics/sprite.h"

#include "core/game_controller.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/runtime.h"
#include "graphics/atlas_manager.h"

#include <cmath>

// ---- records ------------------------------------------------------------------------------------

void CSpriteMisc::describe(engine::ClassInfo& info) {
    using M = CSpriteMisc;
    info.field("m_Axis", &M::m_Axis);
    info.field("m_SliceCornerSize", &M::m_SliceCornerSize);
    info.field("m_IsQuadUnique", &M::m_IsQuadUnique);
    info.field("m_SetAsActualSize", &M::m_SetAsActualSize);
    info.field("m_AddToSize", &M::m_AddToSize);
    info.field("m_Filename", &M::m_Filename);
    info.field("m_Texture", &M::m_Texture);
    info.field("m_SelectedTextureIndex", &M::m_SelectedTextureIndex);
    info.field("m_Margin", &M::m_Margin);
}

void CSpriteUVSettings::describe(engine::ClassInfo& info) {
    info.field("m_Override", &CSpriteUVSettings::m_Override);
    info.field("m_Padding", &CSpriteUVSettings::m_Padding);
    info.field("m_Offset", &CSpriteUVSettings::m_Offset);
}

void CLocalizeSpriteInfo::describe(engine::ClassInfo& info) {
    info.field("m_Expanded", &CLocalizeSpriteInfo::m_Expanded);
    info.field("m_Language", &CLocalizeSpriteInfo::m_Language);
    info.field("m_Resource", &CLocalizeSpriteInfo::m_Resource);
}

ENGINE_RECORD(CSpriteMisc)
ENGINE_RECORD(CSpriteUVSettings)
ENGINE_RECORD(CLocalizeSpriteInfo)

CSprite::CSprite() = default;

void CSprite::describe(engine::ClassInfo& info) {
    using S = CSprite;
    info.field("m_Misc", &S::m_Misc);
    info.field("m_UVSettings", &S::m_UVSettings);
    info.field("m_LocalizeSpriteData", &S::m_LocalizeSpriteData);
    info.field("m_ButtonData", &S::m_ButtonData);
    info.field("m_RulesExpanded", &S::m_RulesExpanded);
    info.field("m_OnClickMessagesExpanded", &S::m_OnClickMessagesExpanded);
    info.field("m_OnReleaseMessagesExpanded", &S::m_OnReleaseMessagesExpanded);
    info.field("m_OnUpdateMessagesExpanded", &S::m_OnUpdateMessagesExpanded);
    info.field("m_ButtonDataBool", &S::m_ButtonDataBool);
    info.field("m_Clicked", &S::m_Clicked);
    info.field("m_DeltaTime", &S::m_DeltaTime);
    info.field("m_FirstRun", &S::m_FirstRun);
    info.field("m_TempVector", &S::m_TempVector);
    info.target("UpdateResource", static_cast<void (S::*)(std::string)>(&S::UpdateResource));
    info.target("Reset", &S::Reset);
    info.target("ProcessGenericClicks", &S::ProcessGenericClicks);
    info.target("ResetClick", &S::ResetClick);
    info.target("ForceClick", &S::ForceClick);
    info.target("ForceClickMessages", &S::ForceClickMessages);
    info.target("ForceDoubleClick", &S::ForceDoubleClick);
    info.target("DisableClick", &S::DisableClick);
}

ENGINE_COMPONENT(CSprite, CSpriteNode)

namespace {

engine::Vec3 firstCameraPosition(const Game* game) {
    if (game && !game->m_2DCameraArray.empty())
        if (const engine::Camera* c = game->m_2DCameraArray[0].m_Camera.get()) return c->transform().position();
    return {};
}

float ratio(float a, int b) { return b != 0 ? a / static_cast<float>(b) : 1.0f; }

// The rotation that turns +z towards `forward` with +y as close to `up` as possible.
engine::Quaternion lookRotation(engine::Vec3 forward, engine::Vec3 up) {
    const engine::Vec3 f = forward.normalized();
    if (f.length() < 1e-6f) return engine::Quaternion::identity();
    engine::Vec3 r = engine::Vec3::cross(up, f).normalized();
    if (r.length() < 1e-6f) r = engine::Vec3::cross(engine::Vec3{0, 1, 0}, f).normalized();
    if (r.length() < 1e-6f) r = {1, 0, 0};
    const engine::Vec3 u = engine::Vec3::cross(f, r);
    // Columns r, u, f of the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    engine::Quaternion q;
    const float trace = m00 + m11 + m22;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void CSprite::OnEnable() {
    m_ButtonData.m_DisableClickTimer = 0.25f;
    m_FirstRun = 1;
    CBaseGraphic::OnEnable();
}

void CSprite::Start() { m_FirstRun = 1; }

void CSprite::FixedUpdate() { physicsStep(); }
void CSprite::ForceUpdate() { physicsStep(); }
void CSprite::PreRun() { physicsStep(); }

void CSprite::PickLocalizedImage() {
    const CLocalization* localization = CLocalization::Instance();
    if (!localization || m_LocalizeSpriteData.empty()) return;
    if (!m_UnlocalizedFilename) m_UnlocalizedFilename = m_Misc.m_Filename;
    const std::string current = localization->GetCurrentLanguage();
    for (const CLocalizeSpriteInfo& entry : m_LocalizeSpriteData) {
        if (std::string(CLocalization::LanguageName(entry.m_Language)).find(current) == std::string::npos) continue;
        m_Misc.m_Filename = entry.m_Resource;
        return;
    }
    m_Misc.m_Filename = *m_UnlocalizedFilename;
}

void CSprite::RefreshLocalizedSprites() {
    std::vector<engine::Ref<CSprite>> sprites;
    for (engine::SceneObject* obj : Util::GetAllObjectsInScene(false))
        for (CSprite* sprite : obj->getComponents<CSprite>())
            if (!sprite->m_LocalizeSpriteData.empty()) sprites.emplace_back(sprite);
    for (const auto& ref : sprites) {
        CSprite* sprite = ref.get();
        if (!sprite) continue;
        // Sprites not yet generated pick in their first run; those anchored to their parent are
        // rebuilt by others.
        if (sprite->m_FirstRun > 0 || sprite->m_Anchor == enums::_ORIGIN::Parent) continue;
        sprite->PickLocalizedImage();
        sprite->Generate(false, true, true);
    }
}

namespace {
[[maybe_unused]] const bool kLocalizedSpritesHooked = (CLocalization::AddLanguageChangedHook(&CSprite::RefreshLocalizedSprites), true);
}  // namespace

void CSprite::physicsStep() {
    Game* game = Game::Instance();
    while (m_FirstRun > 0 && m_Anchor != enums::_ORIGIN::Parent) {
        PickLocalizedImage();
        if (game) game->CheckOrientation();
        Generate(false, true, true);
        if (engine::MeshRenderer* renderer = m_Components.m_Renderer.get()) renderer->setEnabled(true);
        --m_FirstRun;
    }

    m_DeltaTime = game ? game->m_FrameTime : 0.0f;
    if (m_ButtonData.m_DisableClickTimer > 0)
        m_ButtonData.m_DisableClickTimer = std::max(0.0f, m_ButtonData.m_DisableClickTimer - m_DeltaTime);
    m_ButtonData.UpdateClickTimer(m_DeltaTime);

    if (m_InternalQuadData.Dirty()) m_InternalQuadData.Dirty(false);
}

// ---- sizing -------------------------------------------------------------------------------------

void CSprite::UpdateSize(bool) {
    UIQuadObject& quad = m_InternalQuadData;
    const Game* game = Game::Instance();
    const CUIData* ui = game ? &game->m_UIData : nullptr;
    const float f = (m_ScaleAsPercentage && ui) ? ratio(ui->m_CalcPixelHeight, ui->m_DesignedScreenHeight) : 1.0f;

    engine::Vec2 size = quad.m_RenderedSize;
    if (m_Misc.m_SetAsActualSize) {
        size = m_Misc.m_AddToSize * m_Scale * f;
    } else if (!m_Misc.m_Filename.empty()) {
        const engine::Vec2 base = quad.m_AtlasData ? quad.m_AtlasData->m_MetaData.m_TrimSize : quad.m_RenderedSize;
        size = (base + m_Misc.m_AddToSize) * m_Scale * f;
    } else if (m_Misc.m_Texture) {
        size = engine::Vec2{static_cast<float>(m_Misc.m_Texture->width()), static_cast<float>(m_Misc.m_Texture->height())} +
               m_Misc.m_AddToSize * m_Scale * f;
    }
    if (m_UseCalculatedScale && ui) size = size * ui->m_CalculatedApect;

    if (UsesMargin() && ui) {
        const engine::Vec4 m = m_Misc.m_Margin;  // x left, y top, z right, w bottom
        engine::Vec3 local = transform().localPosition();
        if (m.x != 0 || m.z != 0) {
            size.x = ui->m_CalcPixelWidth - (m.x + m.z);
            local.x = (m.x - m.z) / 2;
        }
        if (m.y != 0 || m.w != 0) {
            size.y = ui->m_CalcPixelHeight - (m.y + m.w);
            local.y = (m.w - m.y) / 2;
        }
        transform().setLocalPosition(local);
    }
    quad.m_RenderedSize = size;
    quad.Dirty(true);
}

bool CSprite::UsesMargin() const {
    const engine::Vec4 m = m_Misc.m_Margin;
    return m.x != 0 || m.y != 0 || m.z != 0 || m.w != 0;
}

void CSprite::SetScale(float scale) {
    m_Scale = scale;
    m_InternalQuadData.Dirty(true);
}

void CSprite::SetRotation(float rotation) {
    m_Rotation = rotation;
    transform().setRotation(engine::Quaternion::euler({0, 0, rotation}));
}

void CSprite::UseUVOverrides() {
    const engine::Vec4 o = m_UVSettings.m_Override;
    if (o.x * o.x + o.y * o.y + o.z * o.z + o.w * o.w < 1e-10f) return;
    UIQuadObject& quad = m_InternalQuadData;
    if (quad.m_Quads.empty() || quad.m_Quads[0].m_SingleUVs.size() < 4) return;
    quad.m_UpdateUV = false;
    auto& uv = quad.m_Quads[0].m_SingleUVs;
    uv[0] = {o.x, o.y};
    uv[1] = {o.z, o.y};
    uv[2] = {o.z, -o.w};
    uv[3] = {o.x, -o.w};
}

// ---- images -------------------------------------------------------------------------------------

void CSprite::UpdateResource(std::string arguments) {
    m_Misc.m_Filename = std::move(arguments);
    DeleteObject();
    Generate(false, true, true);
}

void CSprite::UpdateResource(const std::string& filename, bool) {
    UpdateResource(std::string(filename));
    UpdateObjectFromInspector(true);
}

void CSprite::Reset(std::string arguments) {
    m_ColourAndMaterial.m_Colour.a = arguments == "alphaoff" ? 0.0f : 1.0f;
    m_InternalQuadData.RebuildMesh(false, true);
}

// ---- generation ---------------------------------------------------------------------------------

bool QuadUtil::BuildQuad(CSprite* sprite, UIQuadObject& quad, const std::string& textureName, float, engine::Vec3,
                         enums::_ORIGIN, float initialAngle) {
    Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance();
    std::shared_ptr<Pellux::CImageData> image = atlas ? atlas->Get(textureName) : nullptr;
    quad.m_AtlasData = image;
    if (sprite) quad.m_ScaleAsPercetage = sprite->m_ScaleAsPercentage;

    auto runs = [](CQuadModifiers* m) { return m && m->enabled() && m->m_ModifierEnabled; };
    if (sprite)
        for (const auto& ref : sprite->m_Modifiers)
            if (CQuadModifiers* m = ref.get(); runs(m) && m->m_TransformModifier) m->Process(sprite);

    if (quad.m_SliceCornerSize > 0) {
        quad.AddQuads(9);
    } else if (!sprite || sprite->m_Modifiers.empty()) {
        quad.AddQuadData();
    } else {
        bool ran = false;
        for (const auto& ref : sprite->m_Modifiers)
            if (CQuadModifiers* m = ref.get(); runs(m)) {
                m->Process(sprite);
                ran = true;
            }
        if (!ran) quad.AddQuadData();
    }

    if (sprite) {
        if (engine::MeshRenderer* renderer = sprite->m_Components.m_Renderer.get()) {
            const auto& override = sprite->m_ColourAndMaterial.m_MaterialOverride;
            if (image && image->m_SheetData)
                renderer->material = override ? override : image->m_SheetData->m_Material;
            else
                renderer->material = override;
            quad.m_AllowScreenPositionCalculation = true;
            if (initialAngle > 0) quad.m_RotationOffset = 360 - initialAngle;
        }
    }
    return true;
}

void CSprite::Generate(bool, bool updateUV, bool) {
    UIQuadObject& quad = m_InternalQuadData;
    quad.m_SceneObject = &object();
    quad.GetComponents();
    // Size and slice count follow the image and settings being built now, not what the previous
    // generation (or the scene file) left in the quad object.
    Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance();
    quad.m_AtlasData = atlas ? atlas->Get(m_Misc.m_Filename) : nullptr;
    quad.m_SliceCornerSize = m_Misc.m_SliceCornerSize > 0 ? m_Misc.m_SliceCornerSize : 0;
    UpdateSize(false);

    const float initialAngle = transform().eulerAngles().z;
    if (QuadUtil::BuildQuad(this, quad, m_Misc.m_Filename, m_GraphicDepth, transform().position(), m_Origin,
                            initialAngle)) {
        quad.m_SliceCornerSize = m_Misc.m_SliceCornerSize > 0 ? m_Misc.m_SliceCornerSize : 0;
        quad.m_ScaleAsPercetage = m_ScaleAsPercentage;
    }
    CalculateAnchorPosition();
    bool uv = m_UseAtlasUV && updateUV;
    if (quad.m_Quads.size() > 1 && m_Misc.m_SliceCornerSize <= 0) uv = false;
    quad.CalcQuadArrays(uv, m_Misc.m_SliceCornerSize);
    UpdateObjectFromInspector(false);
    m_ButtonData.m_Quad = this;
}

void CSprite::UpdateObjectFromInspector(bool checkforresource) {
    Game* game = Game::Instance();
    UIQuadObject& quad = m_InternalQuadData;
    if (game) {
        if (checkforresource) {
            if (Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance()) {
                m_Misc.m_SelectedTextureIndex = atlas->GetImageIDFromFilename(m_Misc.m_Filename);
                if (m_Misc.m_SelectedTextureIndex >= 0) {
                    auto image = atlas->GetImageDataFromID(m_Misc.m_SelectedTextureIndex);
                    if (image && image->m_SheetData) m_Misc.m_Texture = image->m_SheetData->m_Texture;
                    QuadUtil::UpdateQuadWithNewResource(quad, m_Misc.m_Filename);
                    // Taking the image's bare size would lose the sprite's own size (scale, added
                    // size, margins, slices) at the next colour or scale rebuild.
                    UpdateSize(false);
                }
            }
        }

        quad.m_AllowScreenPositionCalculation = false;

        if (m_Misc.m_Axis == enums::_DIRECTION::Billboard && m_Origin == enums::_ORIGIN::WorldSpace &&
            !game->m_3DCameraArray.empty()) {
            if (const engine::Camera* camera3d = game->m_3DCameraArray[0].get()) {
                if (engine::SceneObject* target = quad.m_SceneObject.get()) {
                    const engine::Vec3 p = target->transform().position();
                    const engine::Quaternion rot = camera3d->transform().rotation();
                    const engine::Vec3 backward = rot * engine::Vec3{0, 0, -1};
                    const engine::Vec3 up = rot * engine::Vec3{0, 1, 0};
                    const engine::Vec3 look = engine::Vec3{p.x, p.y, m_GraphicDepth} - backward;
                    target->transform().setRotation(lookRotation(look - p, up));
                }
            }
        }

        const engine::Vec3 P = firstCameraPosition(game);
        const CUIData& ui = game->m_UIData;
        if (engine::SceneObject* target = quad.m_SceneObject.get()) {
            engine::Transform& t = target->transform();
            engine::Vec3 pos;
            using O = enums::_ORIGIN;
            switch (m_Anchor) {
                case O::WorldSpace:
                    quad.CalcAnchorPosition(pos, m_Offset, P);
                    [[fallthrough]];
                case O::Parent:
                    pos = m_UseLocalPosition ? t.localPosition() : t.position();
                    if (!m_IgnoreZOrder) pos.z = m_GraphicDepth;
                    if (m_UseLocalPosition) t.setLocalPosition(pos);
                    else t.setPosition(pos);
                    break;
                case O::Inherited:
                case O::_3DSpace:
                    if (m_Anchor == O::Inherited) {
                        quad.CalcAnchorPosition(pos, m_Offset, P);
                    } else if (!m_PositionAsPercentage) {
                        pos = m_Offset;
                    } else {
                        const engine::Vec3 offset{m_Offset.x * ratio(ui.m_CalcPixelWidth, ui.m_DesignedScreenWidth),
                                                  m_Offset.y * ratio(ui.m_CalcPixelHeight, ui.m_DesignedScreenHeight),
                                                  m_Offset.z};
                        quad.CalcAnchorPosition(pos, offset, P);
                    }
                    if (m_PositionAsPercentage) {
                        pos.x *= ratio(ui.m_PixelWidth, ui.m_DesignedScreenWidth);
                        pos.y *= ratio(ui.m_PixelHeight, ui.m_DesignedScreenHeight);
                    }
                    t.setLocalPosition(pos);
                    break;
                default: {
                    engine::Vec3 offset = m_Offset;
                    if (m_PositionAsPercentage) {
                        offset.x *= ratio(ui.m_CalcPixelWidth, ui.m_DesignedScreenWidth);
                        offset.y *= ratio(ui.m_CalcPixelHeight, ui.m_DesignedScreenHeight);
                    }
                    quad.CalcAnchorPosition(pos, offset, P);
                    if (m_UseLocalPosition) t.setLocalPosition(pos);
                    else t.setPosition(pos);
                    break;
                }
            }
            if (!m_IgnoreScale) t.setLocalScale({1, 1, 1});
            quad.m_SceneObject = &object();

            UseUVOverrides();
            quad.m_UVPadding = m_UVSettings.m_Padding;
            quad.Dirty(true);
        }

        if (!m_IgnoreScale) {
            engine::Vec3 scale = transform().localScale();
            if (m_Flip == enums::_Flip::X || m_Flip == enums::_Flip::XY) scale.x = -1;
            if (m_Flip == enums::_Flip::Y || m_Flip == enums::_Flip::XY) scale.y = -1;
            transform().setLocalScale(scale);
        }
    }
    Util::ProcessMessages(m_OnUpdateMessages, this);
}

// ---- clicks -------------------------------------------------------------------------------------

void CSprite::ProcessGenericClicks(bool) {
    if (object().activeInHierarchy() || m_ButtonData.m_ButtonType == _ButtonType::RemoteClickOnly) ProcessClicks(false);
}

void CSprite::ProcessClicks(bool) {
    const _ButtonType type = m_ButtonData.m_ButtonType;
    if (type == _ButtonType::None) return;
    try {
        Game* game = Game::Instance();
        CGame_Controller* controller = CGame_Controller::Instance();
        if (!game || !controller) return;
        for (int id = 0; id < CGame_Controller::kSlots; ++id) {
            const CGame_Controller::CTouch& slot = controller->TouchData(id);
            engine::Vec3 point = slot.m_PrevState == CGame_Controller::_STATE::Released
                                     ? game->m_PreviousPositionConverted
                                     : controller->m_ConvertedPos[static_cast<std::size_t>(id)];
            if (engine::SceneObject* offset = m_ButtonData.m_ClickOffset.get()) point += offset->transform().position();
            if (point.x * point.x + point.y * point.y + point.z * point.z < 1e-10f) continue;
            if (!m_InternalQuadData.IsClickWithinArea(point)) continue;

            switch (type) {
                case _ButtonType::Single:
                case _ButtonType::DoubleClick:
                    if (game->m_UIBlockerPressed) break;
                    if (controller->m_Released) {
                        m_ButtonData.m_InternalClickTime = 0;
                        m_ButtonData.Click(false);
                    } else if (slot.m_PrevState == CGame_Controller::_STATE::Pressing) {
                        m_ButtonData.Click(false);
                    }
                    break;
                case _ButtonType::UIBlocker:
                    game->m_UIBlockerPressed = true;
                    break;
                case _ButtonType::Swipe:
                case _ButtonType::Continuous:
                    m_ButtonData.Click(false);
                    break;
                case _ButtonType::RemoteClickOnly:
                case _ButtonType::External:
                    if (!m_Clicked) {
                        m_Clicked = true;
                        m_ButtonData.Click(false);
                    }
                    break;
                default:
                    break;
            }
            break;
        }
    } catch (...) {
        // A failed touch test is dropped with its frame.
        engine::Runtime::reportSwallowed(this, "ProcessClicks");
    }
}

bool CSprite::UIBlockCheck() {
    if (!object().activeInHierarchy()) return false;
    Game* game = Game::Instance();
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!game || !controller) return false;
    if (!m_InternalQuadData.IsClickWithinArea(controller->m_ConvertedPos[0])) return false;
    game->m_UIBlockerPressed = true;
    return true;
}

void CSprite::ForceClick(std::string) { m_ButtonData.Click(false); }
void CSprite::ForceDoubleClick(std::string) { m_ButtonData.Click(false); }
void CSprite::ForceClickMessages(std::string) { m_ButtonData.ForceClickMessages(); }

void CSprite::DisableClick(std::string arguments) {
    float seconds = 0;
    if (!engine::parseFloat(arguments, seconds)) throw ParseError("\"" + arguments + "\" is not a number");
    m_ButtonData.m_DisableClickTimer = seconds;
}

void CSprite::ResetClick(std::string) { m_Clicked = false; }
