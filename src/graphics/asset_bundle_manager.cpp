#include "graphics/asset_bundle_manager.h"

#include "audio/audio_library.h"
#include "core/util.h"
#include "engine/log.h"
#include "engine/render/texture.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "graphics/atlas_manager.h"
#include "graphics/font_manager.h"

#include <pugixml.hpp>

#include <filesystem>
#include <stdexcept>

// ---- records --------------------------------------------------------------------------------------

void CAssetBundleManager::CAsset::describe(engine::ClassInfo& info) {
    using A = CAssetBundleManager::CAsset;
    info.field("m_Name", &A::m_Name);
    info.field("m_Resource", &A::m_Resource);
    info.field("m_Texture", &A::m_Texture);
    info.field("m_AudioClip", &A::m_AudioClip);
}

ENGINE_RECORD_NAMED(CAssetBundleManager::CAsset, "CAssetBundleManager.CAsset")

void CAssetBundleManager::CObjects::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CObjects::m_Type);
    info.field("m_Items", &CObjects::m_Items);
}

ENGINE_RECORD_NAMED(CAssetBundleManager::CObjects, "CAssetBundleManager.CObjects")

void CAssetBundleManager::CAtlasInfo::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CAtlasInfo::m_Name);
    info.field("m_Resource", &CAtlasInfo::m_Resource);
    info.field("m_BaseFolder", &CAtlasInfo::m_BaseFolder);
    info.field("m_Asset", &CAtlasInfo::m_Asset);
}

ENGINE_RECORD_NAMED(CAssetBundleManager::CAtlasInfo, "CAssetBundleManager.CAtlasInfo")

void CAssetBundleManager::CBundleInfo::describe(engine::ClassInfo& info) {
    using B = CAssetBundleManager::CBundleInfo;
    info.field("m_Name", &B::m_Name);
    info.field("m_Description", &B::m_Description);
    info.field("m_URL", &B::m_URL);
    info.field("m_Location", &B::m_Location);
    info.field("m_BundleInfo", &B::m_BundleInfo);
    info.field("m_CurrentVersion", &B::m_CurrentVersion);
    info.field("m_NewestVersion", &B::m_NewestVersion);
    info.field("m_IsLocal", &B::m_IsLocal);
    info.field("m_IsNeeded", &B::m_IsNeeded);
    info.field("m_Atlases", &B::m_Atlases);
    info.field("m_Assets", &B::m_Assets);
}

ENGINE_RECORD_NAMED(CAssetBundleManager::CBundleInfo, "CAssetBundleManager.CBundleInfo")

void CAssetBundleManager::CBuildSettings::describe(engine::ClassInfo& info) {
    using S = CAssetBundleManager::CBuildSettings;
    info.field("m_OutputFolder", &S::m_OutputFolder);
    info.field("m_Android", &S::m_Android);
    info.field("m_Ios", &S::m_Ios);
    info.field("m_WebGL", &S::m_WebGL);
}

ENGINE_RECORD_NAMED(CAssetBundleManager::CBuildSettings, "CAssetBundleManager.CBuildSettings")

void CAssetBundleManager::describe(engine::ClassInfo& info) {
    using M = CAssetBundleManager;
    info.field("m_State", &M::m_State);
    info.field("m_AtlasManager", &M::m_AtlasManager);
    info.field("m_FontManager", &M::m_FontManager);
    info.field("m_AudioLibrary", &M::m_AudioLibrary);
    info.field("m_MovePreLoadAssets", &M::m_MovePreLoadAssets);
    info.field("m_ClearCache", &M::m_ClearCache);
    info.field("m_AutoDownloadOnlineBundles", &M::m_AutoDownloadOnlineBundles);
    info.field("m_BuildBundleSettings", &M::m_BuildBundleSettings);
    info.field("m_Bundles", &M::m_Bundles);
    info.field("m_PreLoadAssets", &M::m_PreLoadAssets);
    info.field("m_OnPreAssetsLoadedMessages", &M::m_OnPreAssetsLoadedMessages);
    info.field("m_OnAssetBundlesLoadedMessages", &M::m_OnAssetBundlesLoadedMessages);
    info.field("m_PreAssetLoadedCounter", &M::m_PreAssetLoadedCounter);
    info.field("m_AssetsToLoad", &M::m_AssetsToLoad);
}

ENGINE_COMPONENT(CAssetBundleManager, void)

// ---- the download cache -------------------------------------------------------------------------------

namespace {

// Files here are local, so there is no download cache: clearing it does nothing and it is always
// ready.
void clearDownloadCache() {}
bool downloadCacheReady() { return true; }

// An item's name: its file name without folder and extension.
std::string itemName(const std::string& resource) { return std::filesystem::path(resource).stem().string(); }

}  // namespace

// ---- the machine --------------------------------------------------------------------------------------

void CAssetBundleManager::FixedUpdate() {
    switch (m_State) {
        case _State::PreLoad:
            clearDownloadCache();
            m_State = _State::LoadAssetsFromStreamingFolder;
            break;
        case _State::LoadAssetsFromStreamingFolder: {
            m_AssetsToLoad = static_cast<int>(m_PreLoadAssets.size());
            engine::Runtime* runtime = engine::Runtime::current();
            for (std::size_t i = 0; i < m_PreLoadAssets.size(); ++i)
                if (runtime) runtime->startRoutine(*this, CheckFile(i));
            m_State = _State::WaitForPreLoadAssets;
            break;
        }
        case _State::WaitForPreLoadAssets:
            if (m_PreAssetLoadedCounter < m_AssetsToLoad) break;
            LoadRegistries();
            Util::ProcessMessages(m_OnPreAssetsLoadedMessages, static_cast<engine::Component*>(nullptr));
            m_State = _State::Disabled;
            break;
        case _State::Loading:
            m_DataLoaded = false;
            if (m_Bundles.empty()) {
                m_State = _State::Finished;
                break;
            }
            m_Bundles.front().m_Location = _Location::Downloading;
            if (engine::Runtime* runtime = engine::Runtime::current()) runtime->startRoutine(*this, WaitForCache());
            m_State = _State::Waiting;
            break;
        case _State::Waiting:
            if (!m_DataLoaded) break;
            m_State = _State::CheckingBundleInfo;
            try {
                GetAndProcessBundleInfo(0);
            } catch (const std::exception& e) {
                // The completion messages still go out: they continue the start flow.
                engine::Console::error(std::string("[ Bundle information could not be read: ") + e.what() + " ]");
            }
            Util::ProcessMessages(m_OnAssetBundlesLoadedMessages, static_cast<engine::Component*>(nullptr));
            m_State = _State::Finished;
            break;
        case _State::CheckingBundleInfo:
        case _State::Finished:
        case _State::Disabled:
            break;
    }
}

void CAssetBundleManager::LoadRegistries() {
    // A registry that fails to load is reported; the other one and the completion messages still
    // follow, so start-up always completes.
    if (CFontManager* fonts = m_FontManager.get()) {
        try {
            fonts->ScanAndBuild("");
        } catch (const std::exception& e) {
            engine::Console::error(std::string("[ Fonts could not be loaded: ") + e.what() + " ]");
        }
    }
    if (Pellux::CAtlasManager* atlases = m_AtlasManager.get()) {
        try {
            atlases->LoadTexturesFromAssetBundleManager("");
        } catch (const std::exception& e) {
            engine::Console::error(std::string("[ Atlases could not be loaded: ") + e.what() + " ]");
        }
    }
}

engine::Routine CAssetBundleManager::CheckFile(std::size_t entry) {
    const std::string resource = entry < m_PreLoadAssets.size() ? m_PreLoadAssets[entry].m_Resource : std::string();
    // Paths leaving the streaming folder are refused by the request itself (it fails).
    std::shared_ptr<engine::FileRequest> request = engine::Resources::requestStreaming(resource);
    while (request && !request->isDone()) co_await engine::nextFrame();
    if ((!request || !request->succeeded()) && entry < m_PreLoadAssets.size()) m_PreLoadAssets[entry].m_Texture = nullptr;
    request.reset();
    ++m_PreAssetLoadedCounter;
}

engine::Routine CAssetBundleManager::WaitForCache() {
    while (!downloadCacheReady()) co_await engine::nextFrame();
    m_DataLoaded = true;
    co_return;
}

// ---- lookups --------------------------------------------------------------------------------------------

std::optional<std::string> CAssetBundleManager::GetItem(int type, const std::string& name) const {
    if (m_Bundles.empty()) return std::nullopt;
    const std::vector<CObjects>& lists = m_Bundles.front().m_Assets;
    std::size_t list = 0;
    if (type == static_cast<int>(_Type::TextAssets)) list = 2;
    else if (type == static_cast<int>(_Type::Textures)) list = 0;
    else return std::nullopt;
    if (list >= lists.size()) return std::nullopt;
    for (const std::string& item : lists[list].m_Items)
        if (itemName(item) == name) return item;
    return std::nullopt;
}

CAssetBundleManager::CAsset* CAssetBundleManager::FindAsset(const std::string& name) {
    for (CAsset& asset : m_PreLoadAssets)
        if (asset.m_Resource.find(name) != std::string::npos) return &asset;
    return nullptr;
}

bool CAssetBundleManager::AnyAudioClips() const { return !m_Bundles.empty() && m_Bundles.front().m_Assets.size() > 1; }

void CAssetBundleManager::GetAndProcessBundleInfo(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= m_Bundles.size()) return;
    CBundleInfo& bundle = m_Bundles[static_cast<std::size_t>(id)];
    const std::optional<std::string> info = GetItem(static_cast<int>(_Type::TextAssets), "bundleinfo");
    if (!info) throw std::runtime_error("no \"bundleinfo\" in the bundle's text assets");
    bundle.m_BundleInfo = *info;
    const std::optional<std::string> text = engine::Resources::readText(*info, {".xml"});
    if (!text) throw std::runtime_error("\"" + *info + "\" cannot be read");
    pugi::xml_document document;
    if (!document.load_string(text->c_str())) throw std::runtime_error("\"" + *info + "\" is not XML");

    const pugi::xml_node description = document.first_child();
    if (pugi::xml_attribute first = description.first_attribute()) bundle.m_Description = first.value();
    for (pugi::xml_node node : description.children("atlas")) {
        CAtlasInfo atlas;
        pugi::xml_attribute a = node.first_attribute();
        if (a) {
            atlas.m_Name = a.value();
            a = a.next_attribute();
        }
        if (a) {
            atlas.m_Resource = a.value();
            a = a.next_attribute();
        }
        if (a) atlas.m_BaseFolder = a.value();
        atlas.m_Asset = GetItem(static_cast<int>(_Type::TextAssets), atlas.m_Resource).value_or("");
        bundle.m_Atlases.push_back(atlas);
    }

    Pellux::CAtlasManager* atlases = m_AtlasManager.get();
    if (!atlases) return;
    std::vector<Pellux::CAtlasManager::AtlasData> descriptions;
    for (const CAtlasInfo& atlas : bundle.m_Atlases) {
        Pellux::CAtlasManager::AtlasData data;
        data.m_Name = atlas.m_Name;
        data.m_AtlasData = atlas.m_Asset;
        data.m_BaseFolder = atlas.m_BaseFolder;
        descriptions.push_back(data);
    }
    atlases->ScanAndLoadSheetsFromAssetBundles(descriptions, [this](const std::string& name) {
        std::optional<std::string> item = GetItem(static_cast<int>(_Type::Textures), itemName(name));
        return item ? engine::TextureCache::shared().load(*item) : nullptr;
    });
}
