#include "widgets/screen_utilities.h"

#include "core/game.h"
#include "core/util.h"
#include "graphics/atlas_manager.h"
#include "graphics/sprite.h"
#include "modifiers/anchoring.h"

#include "engine/runtime.h"

#include <algorithm>

namespace {

float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

void setAll(std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (engine::SceneObject* obj = objects[i].get()) obj->setActive(active);
}

}  // namespace

// ---- CDeviceMargin ------------------------------------------------------------------------------

void CDeviceMargin::describe(engine::ClassInfo& info) {
    info.field("m_TestDevice", &CDeviceMargin::m_TestDevice);
    info.field("m_Sprite", &CDeviceMargin::m_Sprite);
    info.field("m_DefaultMargin", &CDeviceMargin::m_DefaultMargin);
    info.field("m_AppleMargin", &CDeviceMargin::m_AppleMargin);
    info.field("m_UpdateCounter", &CDeviceMargin::m_UpdateCounter);
}

ENGINE_COMPONENT(CDeviceMargin, void)

void CDeviceMargin::ForceUpdate() {
    CSprite* sprite = m_Sprite.get();
    if (!sprite) return;
    sprite->m_Misc.m_Margin = m_DefaultMargin;
    sprite->Generate(true, false, true);
    --m_UpdateCounter;
}

void CDeviceMargin::OnEnable() { m_UpdateCounter = kFrames; }

void CDeviceMargin::Update() {
    if (m_UpdateCounter > 0) ForceUpdate();
}

// ---- CDeviceTransform ---------------------------------------------------------------------------

void CDeviceTransform::describe(engine::ClassInfo& info) {
    info.field("m_TestDevice", &CDeviceTransform::m_TestDevice);
    info.field("m_Object", &CDeviceTransform::m_Object);
    info.field("m_DefaultTransformPosition", &CDeviceTransform::m_DefaultTransformPosition);
    info.field("m_DefaultTransformScale", &CDeviceTransform::m_DefaultTransformScale);
    info.field("m_AppleTransformPosition", &CDeviceTransform::m_AppleTransformPosition);
    info.field("m_AppleTransformScale", &CDeviceTransform::m_AppleTransformScale);
    info.field("m_UpdateCounter", &CDeviceTransform::m_UpdateCounter);
}

ENGINE_COMPONENT(CDeviceTransform, void)

void CDeviceTransform::ForceUpdate() {
    if (engine::SceneObject* obj = m_Object.get()) {
        obj->transform().setLocalPosition(m_DefaultTransformPosition);
        obj->transform().setLocalScale(m_DefaultTransformScale);
    }
    --m_UpdateCounter;
}

void CDeviceTransform::OnEnable() { m_UpdateCounter = kFrames; }

void CDeviceTransform::Update() {
    if (m_UpdateCounter > 0) ForceUpdate();
}

// ---- CAnchorManager -----------------------------------------------------------------------------

void CAnchorManager::describe(engine::ClassInfo& info) {
    info.field("m_GameComp", &CAnchorManager::m_GameComp);
    info.field("m_AnchorComps", &CAnchorManager::m_AnchorComps);
    info.field("m_DeviceMarginComps", &CAnchorManager::m_DeviceMarginComps);
    info.field("m_DeviceTransforms", &CAnchorManager::m_DeviceTransforms);
    info.target("Scan", &CAnchorManager::Scan);
}

ENGINE_COMPONENT(CAnchorManager, void)

void CAnchorManager::Refresh() {
    const Game* game = m_GameComp ? m_GameComp.get() : Game::Instance();
    const bool apple = game && game->m_UIData.m_TestDevice == Game::_Device::Apple;
    for (std::size_t i = 0; i < m_AnchorComps.size(); ++i) {
        CAnchorPosition* anchor = m_AnchorComps[i].get();
        if (!anchor) continue;
        anchor->m_TestDevice = apple ? _Device::Apple : _Device::Android;
        anchor->ForceUpdate();
    }
    for (std::size_t i = 0; i < m_DeviceMarginComps.size(); ++i) {
        CDeviceMargin* margin = m_DeviceMarginComps[i].get();
        if (!margin) continue;
        margin->m_TestDevice = apple ? CDeviceMargin::_Device::Apple : CDeviceMargin::_Device::Android;
        margin->ForceUpdate();
    }
    for (std::size_t i = 0; i < m_DeviceTransforms.size(); ++i) {
        CDeviceTransform* device = m_DeviceTransforms[i].get();
        if (!device) continue;
        device->m_TestDevice = apple ? CDeviceTransform::_Device::Apple : CDeviceTransform::_Device::Android;
        device->ForceUpdate();
    }
}

void CAnchorManager::Scan() {
    m_AnchorComps.clear();
    m_DeviceMarginComps.clear();
    m_DeviceTransforms.clear();
    for (engine::SceneObject* obj : Util::GetAllObjectsInScene(false)) {
        if (auto* anchor = obj->getComponent<CAnchorPosition>()) m_AnchorComps.emplace_back(anchor);
        if (auto* margin = obj->getComponent<CDeviceMargin>()) m_DeviceMarginComps.emplace_back(margin);
        if (auto* device = obj->getComponent<CDeviceTransform>()) m_DeviceTransforms.emplace_back(device);
    }
    Refresh();
}

void CAnchorManager::OnEnable() { Refresh(); }

// ---- CBaseGraphicList, CEnableDisableObjects, CNetworkSendMessage --------------------------------

void CBaseGraphicList::describe(engine::ClassInfo& info) { info.field("m_Graphics", &CBaseGraphicList::m_Graphics); }

ENGINE_COMPONENT(CBaseGraphicList, void)

void CEnableDisableObjects::describe(engine::ClassInfo& info) {
    info.field("m_OnEnableObjects", &CEnableDisableObjects::m_OnEnableObjects);
    info.field("m_OnDisableObjects", &CEnableDisableObjects::m_OnDisableObjects);
}

ENGINE_COMPONENT(CEnableDisableObjects, void)

void CEnableDisableObjects::OnEnable() { setAll(m_OnEnableObjects, true); }
void CEnableDisableObjects::OnDisable() { setAll(m_OnDisableObjects, false); }

ENGINE_COMPONENT(CNetworkSendMessage, void)

// ---- CTimerMessages -----------------------------------------------------------------------------

void CTimerMessages::CTimeMessageData::describe(engine::ClassInfo& info) {
    info.field("m_Triggered", &CTimeMessageData::m_Triggered);
    info.field("m_Time", &CTimeMessageData::m_Time);
    info.field("m_OnTimedMessages", &CTimeMessageData::m_OnTimedMessages);
}

void CTimerMessages::describe(engine::ClassInfo& info) {
    info.field("m_PlayOnEnable", &CTimerMessages::m_PlayOnEnable);
    info.field("m_Loop", &CTimerMessages::m_Loop);
    info.field("m_DisableWhenFinished", &CTimerMessages::m_DisableWhenFinished);
    info.field("m_ResetOnEnable", &CTimerMessages::m_ResetOnEnable);
    info.field("m_ResetOnPlay", &CTimerMessages::m_ResetOnPlay);
    info.field("m_Speed", &CTimerMessages::m_Speed);
    info.field("m_MessageData", &CTimerMessages::m_MessageData);
    info.field("m_Playing", &CTimerMessages::m_Playing);
    info.field("m_Timer", &CTimerMessages::m_Timer);
    info.field("m_MaxTime", &CTimerMessages::m_MaxTime);
    info.target("Play", &CTimerMessages::Play);
    info.target("Reset", &CTimerMessages::Reset);
    info.target("Pause", &CTimerMessages::Pause);
}

ENGINE_RECORD_NAMED(CTimerMessages::CTimeMessageData, "CTimerMessages.CTimeMessageData")
ENGINE_COMPONENT(CTimerMessages, void)

void CTimerMessages::Reset() {
    m_Timer = 0;
    for (CTimeMessageData& entry : m_MessageData) entry.m_Triggered = false;
}

float CTimerMessages::GetMaxTime() {
    m_MaxTime = 0;
    for (const CTimeMessageData& entry : m_MessageData) m_MaxTime = std::max(m_MaxTime, entry.m_Time);
    return m_MaxTime;
}

void CTimerMessages::Play() {
    if (m_ResetOnPlay) Reset();
    m_Timer = 0;
    GetMaxTime();
    m_Playing = true;
}

void CTimerMessages::Pause(std::string text) {
    if (text == "1") m_Playing = false;
    else if (text == "0") m_Playing = true;
}

void CTimerMessages::OnEnable() {
    if (m_ResetOnEnable) Reset();
    if (m_PlayOnEnable) Play();
}

void CTimerMessages::FixedUpdate() {
    if (!m_Playing) return;
    m_Timer += stepTime() * m_Speed;
    // By index: a list may change the timeline it belongs to.
    for (std::size_t i = 0; i < m_MessageData.size(); ++i) {
        if (m_MessageData[i].m_Triggered || m_Timer < m_MessageData[i].m_Time) continue;
        m_MessageData[i].m_Triggered = true;
        Util::ProcessMessages(m_MessageData[i].m_OnTimedMessages, static_cast<engine::Component*>(nullptr));
        if (!m_Playing) return;
    }
    if (m_Timer < m_MaxTime) return;
    if (m_Loop) {
        Reset();
        return;
    }
    m_Playing = false;
    if (m_DisableWhenFinished) object().setActive(false);
}

// ---- CUVCrop ------------------------------------------------------------------------------------

void CUVCrop::describe(engine::ClassInfo& info) {
    info.field("m_Sprite", &CUVCrop::m_Sprite);
    info.field("m_CropPoint", &CUVCrop::m_CropPoint);
    info.field("m_CropDirection", &CUVCrop::m_CropDirection);
    info.field("m_DisableWhenProcessed", &CUVCrop::m_DisableWhenProcessed);
    info.field("m_OriginalUV", &CUVCrop::m_OriginalUV);
    info.field("m_UpdateCounter", &CUVCrop::m_UpdateCounter);
    info.field("m_InitialSize", &CUVCrop::m_InitialSize);
    info.field("m_CalculatedUV", &CUVCrop::m_CalculatedUV);
}

ENGINE_COMPONENT(CUVCrop, void)

bool CUVCrop::lookUpImage() {
    CSprite* sprite = m_Sprite.get();
    if (!sprite) return true;
    const Pellux::CAtlasManager* atlases = Pellux::CAtlasManager::Instance();
    if (!atlases) return false;
    std::shared_ptr<Pellux::CImageData> image = atlases->Get(sprite->m_Misc.m_Filename);
    if (!image) {
        setEnabled(false);
        return true;
    }
    m_OriginalUV = image->m_MetaData.m_UV;
    m_InitialSize = sprite->m_Misc.m_AddToSize;
    return true;
}

void CUVCrop::OnEnable() {
    m_UpdateCounter = kSteps;
    m_LookupPending = !lookUpImage();
}

void CUVCrop::FixedUpdate() {
    // Components of a freshly loaded scene are enabled before the registry has started.
    if (m_LookupPending) {
        m_LookupPending = !lookUpImage();
        if (m_LookupPending || !isEnabled()) return;
    }
    if (m_UpdateCounter <= 0) return;
    CSprite* sprite = m_Sprite.get();
    engine::SceneObject* marker = m_CropPoint.get();
    if (!sprite || !marker) return;
    // Without a height there is no share to crop to.
    if (m_InitialSize.y == 0) {
        setEnabled(false);
        return;
    }
    const float f = (transform().position().y - marker->transform().position().y) / m_InitialSize.y;
    const engine::Vec4 uv = m_OriginalUV;
    m_CalculatedUV = {uv.x, uv.w, uv.z, -(uv.w - f * (uv.w - uv.y))};
    sprite->m_Misc.m_SetAsActualSize = true;
    sprite->m_Misc.m_AddToSize = {kWidth, m_InitialSize.y * f};
    sprite->m_UVSettings.m_Override = m_CalculatedUV;
    sprite->UseUVOverrides();
    sprite->Generate(true, false, true);
    if (--m_UpdateCounter <= 0) setEnabled(false);
}

// ---- CCameraTracker -----------------------------------------------------------------------------

void CCameraTracker::describe(engine::ClassInfo& info) {
    info.field("m_LerpValue", &CCameraTracker::m_LerpValue);
    info.field("m_PlayerObject", &CCameraTracker::m_PlayerObject);
    info.field("m_TrackObject", &CCameraTracker::m_TrackObject);
    info.field("m_TempPosition", &CCameraTracker::m_TempPosition);
    info.target("SetPlayerObject", &CCameraTracker::SetPlayerObject);
}

ENGINE_COMPONENT(CCameraTracker, void)

void CCameraTracker::SetPlayerObject(engine::SceneObject* object) {
    m_PlayerObject = object;
    if (object) m_TrackObject = true;
}

void CCameraTracker::FixedUpdate() {
    engine::SceneObject* target = m_PlayerObject.get();
    if (!m_TrackObject || !target) return;
    const engine::Vec3 own = transform().position();
    m_TempPosition = own + (target->transform().position() - own) * std::clamp(m_LerpValue, 0.0f, 1.0f);
    transform().setPosition(m_TempPosition);
}
