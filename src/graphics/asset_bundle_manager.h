#pragma once
// CAssetBundleManager: the start-up loader of the graphics layer, a singleton component. In its
// physics step it runs a one-pass state machine: it clears the download cache, checks that every
// listed pre-load file can be read from the streaming assets folder ("streaming/" under the asset
// roots), and once every check has answered it has the font registry and then the atlas registry
// load their descriptions and rebuild every text and sprite, and sends its completion messages.
//
// A second branch, entered only when scene data starts the machine in Loading, reads the asset list
// "bundleinfo" of bundle 0 and hands the atlas descriptions it names to the atlas registry:
//   <bundle description="..."><atlas name resource basefolder/>...</bundle>
// (attributes by position; the document's first node is the description node).
#include "core/bases.h"
#include "core/messages.h"
#include "engine/audio_player.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/texture.h"
#include "engine/routine.h"
#include "graphics/resource_fields.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFontManager;
class CAudioLibrary;
namespace Pellux {
class CAtlasManager;
}

class CAssetBundleManager : public CSingleton<CAssetBundleManager> {
public:
    enum class _State {
        PreLoad = 0,
        Loading = 1,
        Waiting = 2,
        CheckingBundleInfo = 3,
        Finished = 4,
        Disabled = 5,
        LoadAssetsFromStreamingFolder = 6,
        WaitForPreLoadAssets = 7,
    };
    enum class _Location { Local = 0, Online = 1, Downloading = 2, Loaded = 3, Error = 4, None = 5 };
    // The kind of a bundle's item list.
    enum class _Type { Textures = 0, AudioClips = 1, TextAssets = 2, Models = 3, None = 99 };

    // One pre-load file. The check only confirms that it can be read; the references come from
    // scene data.
    class CAsset {
    public:
        std::string m_Name;
        std::string m_Resource;  // the file's path inside the streaming assets folder
        std::shared_ptr<engine::Texture> m_Texture;
        engine::AudioClipRef m_AudioClip;

        static void describe(engine::ClassInfo& info);
    };

    // One list of named items of a bundle. An item is a resource path; its name is the file name
    // without folder and extension ("textures/cards_0.png" is "cards_0").
    class CObjects {
    public:
        _Type m_Type = _Type::None;
        std::vector<std::string> m_Items;

        static void describe(engine::ClassInfo& info);
    };

    class CAtlasInfo {
    public:
        std::string m_Name;
        std::string m_Resource;
        std::string m_BaseFolder;
        std::string m_Asset;  // the atlas description: the resource path of a text-asset item

        static void describe(engine::ClassInfo& info);
    };

    class CBundleInfo {
    public:
        std::string m_Name;
        std::string m_Description;
        std::string m_URL;
        _Location m_Location = _Location::None;
        std::string m_BundleInfo;  // the "bundleinfo" text asset's resource path, once read
        int m_CurrentVersion = 1;
        int m_NewestVersion = 1;
        bool m_IsLocal = false;
        bool m_IsNeeded = false;
        std::vector<CAtlasInfo> m_Atlases;
        std::vector<CObjects> m_Assets;  // by position: 0 textures, 1 audio clips, 2 text assets, 3 models

        static void describe(engine::ClassInfo& info);
    };

    class CBuildSettings {
    public:
        std::string m_OutputFolder = "streaming";
        bool m_Android = true;
        bool m_Ios = false;
        bool m_WebGL = false;

        static void describe(engine::ClassInfo& info);
    };

    static void describe(engine::ClassInfo& info);

    // ---- fields
    _State m_State = _State::PreLoad;
    engine::Ref<Pellux::CAtlasManager> m_AtlasManager;
    engine::Ref<CFontManager> m_FontManager;
    engine::Ref<CAudioLibrary> m_AudioLibrary;  // not called by the machine
    bool m_MovePreLoadAssets = true;            // build settings
    bool m_ClearCache = true;
    bool m_AutoDownloadOnlineBundles = true;
    CBuildSettings m_BuildBundleSettings;
    std::vector<CBundleInfo> m_Bundles;  // only bundle 0 is used
    std::vector<CAsset> m_PreLoadAssets;
    MessageList m_OnPreAssetsLoadedMessages;
    MessageList m_OnAssetBundlesLoadedMessages;
    int m_PreAssetLoadedCounter = 0;
    int m_AssetsToLoad = 0;
    static inline bool m_DataLoaded = false;

    // ---- lookups
    // From bundle 0: the resource path of the first item named exactly `name` in the list of that
    // type (0 textures: list 0, 2 text assets: list 2); none for other types or missing lists.
    std::optional<std::string> GetItem(int type, const std::string& name) const;
    // The first pre-load entry whose resource contains `name`; null when none.
    CAsset* FindAsset(const std::string& name);
    // Bundle 0 has more than one item list.
    bool AnyAudioClips() const;
    // Reads bundle `id`'s "bundleinfo" list into its description and atlas entries, then hands
    // them to the atlas registry. Throws std::runtime_error when the list is missing or not XML.
    void GetAndProcessBundleInfo(int id);
    static bool DataLoaded() { return m_DataLoaded; }

    // ---- lifecycle
    void FixedUpdate() override;

private:
    engine::Routine CheckFile(std::size_t entry);
    engine::Routine WaitForCache();
    void LoadRegistries();
};

ENGINE_ENUM(CAssetBundleManager::_State, {"PreLoad", 0}, {"Loading", 1}, {"Waiting", 2}, {"CheckingBundleInfo", 3},
            {"Finished", 4}, {"Disabled", 5}, {"LoadAssetsFromStreamingFolder", 6}, {"WaitForPreLoadAssets", 7})
ENGINE_ENUM(CAssetBundleManager::_Location, {"Local", 0}, {"Online", 1}, {"Downloading", 2}, {"Loaded", 3},
            {"Error", 4}, {"None", 5})
ENGINE_ENUM(CAssetBundleManager::_Type, {"Textures", 0}, {"AudioClips", 1}, {"TextAssets", 2}, {"Models", 3},
            {"None", 99})
