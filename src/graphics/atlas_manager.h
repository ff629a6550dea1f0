#pragma once
// CAtlasManager: the registry of texture atlases. Each atlas is an XML description (a text asset)
// of its sheets, one texture each, and of the images packed on every sheet with their sizes, trim
// and texture rectangles. The registry loads every registered description, makes one material per
// sheet, loads the sheet textures by resource path and answers lookups of images by file name.
// After a load every non-unique sprite in the scene is rebuilt. A scene component with a static
// instance, set when it starts.
//
// Description format (attributes read by position, "." decimals, vectors comma-separated):
//   <Settings><sheets count="N"><sheet id path><image id size trimSize trim rotation pos name
//   src spare uv/>...</sheet>...</sheets></Settings>
// The uv rectangle counts v from the top; it is stored with v from the bottom.
//
// The refresh after a load rebuilds sprites only when m_AssetBundleManager names the preloader;
// without it sprites are only re-placed, and those generated before the load stay without material.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

class CAssetBundleManager;

namespace Pellux {

// One sheet: the description it came from, its material and texture.
class CAtlasSheetData {
public:
    std::string m_Name;
    std::string m_MaterialName;  // "Sheet_" + number; the runtime's materials carry no name
    std::shared_ptr<engine::Material> m_Material;
    std::shared_ptr<engine::Texture> m_Texture;

    static void describe(engine::ClassInfo& info);
};

class CImageMetaData {
public:
    int m_Rotated = 0;        // degrees on the sheet; 90 swaps width and height for sprites
    engine::Vec2 m_Position;  // on the sheet, pixels
    engine::Vec2 m_Size;      // untrimmed, pixels
    engine::Vec2 m_TrimSize;  // trimmed, pixels: a sprite's rendered size
    engine::Vec4 m_TrimPosition;  // trim rectangle as the atlas tool wrote it
    engine::Vec4 m_UV;        // left u, bottom v, right u, top v

    static void describe(engine::ClassInfo& info);
};

// One image of an atlas. Shared: every quad showing the image points to the same record.
class CImageData {
public:
    std::string m_Filename;
    std::shared_ptr<CAtlasSheetData> m_SheetData;
    CImageMetaData m_MetaData;

    static void describe(engine::ClassInfo& info);
};

// A description could not be read (a malformed number or size).
class AtlasLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CAtlasManager : public engine::Behaviour {
public:
    // One registered description.
    class AtlasData {
    public:
        std::string m_Name;
        std::string m_AtlasData;  // the text asset: a resource path, read when loading
        int m_TotalSheets = 0;
        int m_TotalImages = 0;
        std::string m_BaseFolder;
        std::string m_AtlasText;  // the description text itself, when given directly (not scene data)

        static void describe(engine::ClassInfo& info);
    };

    class DocumentData {
    public:
        std::shared_ptr<pugi::xml_document> m_pDocument;
        std::string m_pRoot;  // the name of the selected root node ("Settings")
    };

    class AtlasLoadData {
    public:
        bool m_Error = false;
    };

    CAtlasManager();
    ~CAtlasManager() override;
    static void describe(engine::ClassInfo& info);

    static CAtlasManager* Instance() { return m_Instance.get(); }

    // ---- fields
    std::vector<DocumentData> m_Documents;
    engine::Ref<CAssetBundleManager> m_AssetBundleManager;  // the asset preloader, scene data
    bool m_DeleteQuadBatchObjects = true;                  // no run-time effect
    std::vector<AtlasData> m_AtlasData;
    std::vector<std::shared_ptr<CImageData>> m_ImageData;
    std::vector<std::shared_ptr<CAtlasSheetData>> m_MaterialData;
    std::vector<std::string> m_SheetFilename;
    std::vector<std::string> m_Filenames;  // parallel to m_ImageData
    bool m_LoadingFromBundle = false;
    std::function<std::shared_ptr<engine::Texture>(const std::string&)> m_BundleTexture;  // while loading bundles

    void Start() override;

    // ---- loading
    // Message target (and the preloader's call): clears the images, loads every description, then
    // refreshes the scene's sprites.
    void LoadTexturesFromAssetBundleManager(std::string arguments);
    // Loads every registered description. Throws AtlasLoadError on a malformed description; the
    // images read before it stay registered.
    void LoadSheetData();
    // Clears sheets and images, then LoadSheetData().
    void LoadAtlasData();
    // Registers a description (a text asset by resource path) with its base folder.
    void AddSheetData(const std::string& asset, const std::string& basefolder);
    // Registers a description given as text (tools and tests).
    void AddSheetDataText(const std::string& name, const std::string& text, const std::string& basefolder);
    // The preloader's bundle branch: each entry replaces the text of every registered description
    // of the same name, or is registered new; then the images are reloaded. Sheet textures come
    // from `bundleTexture` (by cleaned sheet path) and go onto the sheet materials; without it, or
    // when it has none, they are loaded by resource path.
    void ScanAndLoadSheetsFromAssetBundles(
        const std::vector<AtlasData>& bundleAtlases,
        std::function<std::shared_ptr<engine::Texture>(const std::string&)> bundleTexture = {});
    // Every non-unique sprite of the scene: rebuilt when the preloader is set, then re-placed.
    void RefreshSceneObjects();

    // ---- lookups
    // Exact, case-sensitive; none when not found. The flag is not consulted.
    std::shared_ptr<CImageData> Get(const std::string& filename, bool ignorelengthcheck = false) const;
    // Case-insensitive.
    bool DoesImageExist(const std::string& filename) const;
    // Case-insensitive; -1 when not found.
    int GetImageIDFromFilename(const std::string& filename) const;
    // None for an id outside the list.
    std::shared_ptr<CImageData> GetImageDataFromID(int id) const;
    int GetMaterialIDFromImageMaterial(const std::shared_ptr<engine::Material>& material) const;
    std::shared_ptr<CImageData> FindImageViaSheetPosition(engine::Vec2 position, int sheetId) const;

    // ---- the format's path and number rules (also used by the atlas tests)
    static std::string CleanSheetPath(std::string path, bool fromBundle, const std::string& streamingFolderName);
    static std::string CleanImageName(std::string name);

private:
    void Load(AtlasData& description);
    void LoadTextureSheet(const pugi::xml_node& node, const std::string& basefolder, CAtlasSheetData& sheet);
    void LoadImages(const pugi::xml_node& node, const std::shared_ptr<CAtlasSheetData>& sheet,
                    AtlasData& description);

    static inline engine::Ref<CAtlasManager> m_Instance;
};

}  // namespace Pellux

// Scene data of a quad object's atlas image: the record's file name and metadata, or null.
template <>
struct engine::FieldCodec<std::shared_ptr<Pellux::CImageData>> {
    static void read(const Json& j, std::shared_ptr<Pellux::CImageData>& v, ReadContext& ctx);
    static Json write(const std::shared_ptr<Pellux::CImageData>& v, WriteContext& ctx);
};
