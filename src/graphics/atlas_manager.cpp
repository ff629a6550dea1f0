#include "graphics/atlas_manager.h"

#include "core/util.h"
#include "engine/numbers.h"
#include "engine/resources.h"
#include "graphics/asset_bundle_manager.h"
#include "graphics/quad_object.h"
#include "graphics/sprite.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace Pellux {

// ---- records ------------------------------------------------------------------------------------

void CAtlasSheetData::describe(engine::ClassInfo& info) { info.field("m_Name", &CAtlasSheetData::m_Name); }

void CImageMetaData::describe(engine::ClassInfo& info) {
    using M = CImageMetaData;
    info.field("m_Rotated", &M::m_Rotated);
    info.field("m_Position", &M::m_Position);
    info.field("m_Size", &M::m_Size);
    info.field("m_TrimSize", &M::m_TrimSize);
    info.field("m_TrimPosition", &M::m_TrimPosition);
    info.field("m_UV", &M::m_UV);
}

void CImageData::describe(engine::ClassInfo& info) {
    info.field("m_Filename", &CImageData::m_Filename);
    info.field("m_MetaData", &CImageData::m_MetaData);
}

void CAtlasManager::AtlasData::describe(engine::ClassInfo& info) {
    info.field("m_Name", &AtlasData::m_Name);
    info.field("m_AtlasData", &AtlasData::m_AtlasData);
    info.field("m_TotalSheets", &AtlasData::m_TotalSheets);
    info.field("m_TotalImages", &AtlasData::m_TotalImages);
    info.field("m_BaseFolder", &AtlasData::m_BaseFolder);
}

void CAtlasManager::describe(engine::ClassInfo& info) {
    using A = CAtlasManager;
    info.field("m_AssetBundleManager", &A::m_AssetBundleManager);
    info.field("m_DeleteQuadBatchObjects", &A::m_DeleteQuadBatchObjects);
    info.field("m_AtlasData", &A::m_AtlasData);
    info.field("m_LoadingFromBundle", &A::m_LoadingFromBundle);
    info.target("LoadTexturesFromAssetBundleManager", &A::LoadTexturesFromAssetBundleManager);
}

}  // namespace Pellux

ENGINE_RECORD_NAMED(Pellux::CAtlasSheetData, "CAtlasSheetData")
ENGINE_RECORD_NAMED(Pellux::CImageMetaData, "CImageMetaData")
ENGINE_RECORD_NAMED(Pellux::CImageData, "CImageData")
ENGINE_RECORD_NAMED(Pellux::CAtlasManager::AtlasData, "CAtlasManager.AtlasData")
ENGINE_COMPONENT_NAMED(Pellux::CAtlasManager, void, "CAtlasManager")

void engine::FieldCodec<std::shared_ptr<Pellux::CImageData>>::read(const Json& j,
                                                                    std::shared_ptr<Pellux::CImageData>& v,
                                                                    ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_object()) throwFieldError(ctx, "expected an atlas image record or null");
    auto image = std::make_shared<Pellux::CImageData>();
    classInfoOf<Pellux::CImageData>().readFields(image.get(), j, ctx);
    v = std::move(image);
}

engine::Json engine::FieldCodec<std::shared_ptr<Pellux::CImageData>>::write(
    const std::shared_ptr<Pellux::CImageData>& v, WriteContext& ctx) {
    if (!v) return nullptr;
    return classInfoOf<Pellux::CImageData>().writeFields(v.get(), ctx);
}

namespace Pellux {

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void eraseAll(std::string& text, const std::string& what) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// The element children of a node, in order (the reader counts elements only).
std::vector<pugi::xml_node> elementChildren(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

std::vector<pugi::xml_attribute> attributes(const pugi::xml_node& node) {
    std::vector<pugi::xml_attribute> out;
    for (pugi::xml_attribute a : node.attributes()) out.push_back(a);
    return out;
}

void log(const std::string& text, Logging::_LogType type) { Util::Log(nullptr, text, nullptr, type); }

}  // namespace

CAtlasManager::CAtlasManager() = default;
CAtlasManager::~CAtlasManager() = default;

void CAtlasManager::Start() { m_Instance = this; }

// ---- path and name rules --------------------------------------------------------------------------

std::string CAtlasManager::CleanSheetPath(std::string path, bool fromBundle, const std::string& streamingFolderName) {
    eraseAll(path, ".png");
    if (fromBundle)
        eraseAll(path, streamingFolderName + "/resources/textures/");
    else
        eraseAll(path, "assets/resources/");
    return path;
}

std::string CAtlasManager::CleanImageName(std::string name) {
    const std::size_t first = name.find_first_not_of('/');
    name.erase(0, first == std::string::npos ? name.size() : first);
    const std::string marker = "../gfx/";
    if (const std::size_t at = name.find(marker); at != std::string::npos) name.erase(0, at + marker.size());
    return name;
}

// ---- loading ------------------------------------------------------------------------------------

void CAtlasManager::LoadTexturesFromAssetBundleManager(std::string) {
    m_ImageData.clear();
    LoadSheetData();
    RefreshSceneObjects();
}

void CAtlasManager::LoadAtlasData() {
    m_MaterialData.clear();
    m_ImageData.clear();
    LoadSheetData();
}

void CAtlasManager::LoadSheetData() {
    m_Instance = this;
    // The image and name lists are parallel: they are emptied and filled together, so a load that
    // stops half-way never leaves an index naming another image.
    m_Filenames.clear();
    m_ImageData.clear();
    m_SheetFilename.clear();
    m_MaterialData.clear();
    for (AtlasData& description : m_AtlasData) {
        if (description.m_AtlasText.empty() && description.m_AtlasData.empty()) continue;
        description.m_TotalSheets = 0;
        description.m_TotalImages = 0;
        Load(description);
    }
}

void CAtlasManager::AddSheetData(const std::string& asset, const std::string& basefolder) {
    AtlasData entry;
    entry.m_Name = asset;
    entry.m_AtlasData = asset;
    entry.m_BaseFolder = Util::ToLower(basefolder);
    std::replace(entry.m_BaseFolder.begin(), entry.m_BaseFolder.end(), '\\', '/');
    m_AtlasData.push_back(std::move(entry));
}

void CAtlasManager::AddSheetDataText(const std::string& name, const std::string& text, const std::string& basefolder) {
    AddSheetData("", basefolder);
    m_AtlasData.back().m_Name = name;
    m_AtlasData.back().m_AtlasText = text;
}

void CAtlasManager::ScanAndLoadSheetsFromAssetBundles(
    const std::vector<AtlasData>& bundleAtlases,
    std::function<std::shared_ptr<engine::Texture>(const std::string&)> bundleTexture) {
    m_LoadingFromBundle = true;
    m_BundleTexture = std::move(bundleTexture);
    for (const AtlasData& entry : bundleAtlases) {
        bool replaced = false;
        for (AtlasData& registered : m_AtlasData) {
            if (registered.m_Name != entry.m_Name) continue;
            registered.m_AtlasData = entry.m_AtlasData;
            registered.m_AtlasText = entry.m_AtlasText;
            replaced = true;
        }
        if (!replaced) m_AtlasData.push_back(entry);
    }
    m_ImageData.clear();
    try {
        LoadSheetData();
    } catch (...) {
        m_LoadingFromBundle = false;
        m_BundleTexture = nullptr;
        throw;
    }
    m_LoadingFromBundle = false;
    m_BundleTexture = nullptr;
}

namespace {
// Names the description and, when it came from a file, the file the player's build holds.
std::string atlasLabel(const CAtlasManager::AtlasData& description) {
    std::string label = "atlas description \"" + description.m_Name + "\"";
    if (!description.m_AtlasData.empty()) {
        const auto file = engine::Resources::find(description.m_AtlasData);
        label += " (" + (file ? file->string() : description.m_AtlasData) + ")";
    }
    return label;
}
}  // namespace

void CAtlasManager::Load(AtlasData& description) {
    m_Documents.clear();
    m_MaterialData.clear();

    std::string text = description.m_AtlasText;
    if (text.empty()) {
        std::optional<std::string> read = engine::Resources::readText(description.m_AtlasData);
        if (!read) {
            log("[ Missing atlas description ] " + description.m_AtlasData, Logging::_LogType::AtlasGeneration);
            return;
        }
        text = std::move(*read);
    }

    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_string(text.c_str());
    if (!parsed) throw AtlasLoadError(atlasLabel(description) + ": " + parsed.description());
    const pugi::xml_node root = document->child("Settings");
    m_Documents.push_back({document, "Settings"});
    const std::vector<pugi::xml_node> top = root ? elementChildren(root) : std::vector<pugi::xml_node>{};
    if (top.empty()) {
        // Nothing to draw from: said once here rather than seen as a blank screen.
        log("[ ( ERROR ) Atlas description lists no sheets ] " + atlasLabel(description), Logging::_LogType::AtlasGeneration);
        return;
    }
    const pugi::xml_node sheetsNode = top.front();
    const std::vector<pugi::xml_attribute> sheetAttributes = attributes(sheetsNode);
    int count = 0;
    if (sheetAttributes.empty() || !engine::parseInt(sheetAttributes[0].value(), count))
        throw AtlasLoadError(atlasLabel(description) + ": the sheet count is not a number");
    description.m_TotalSheets = count;

    const std::vector<pugi::xml_node> sheets = elementChildren(sheetsNode);
    const std::string sheetName = description.m_AtlasData.empty() ? description.m_Name : description.m_AtlasData;
    for (int i = 0; i < count; ++i) {
        auto sheet = std::make_shared<CAtlasSheetData>();
        sheet->m_Name = sheetName;
        sheet->m_Material = QuadUtil::UIMaterial(true);
        sheet->m_MaterialName = "Sheet_" + std::to_string(i + 1);
        m_MaterialData.push_back(sheet);
        const pugi::xml_node node =
            static_cast<std::size_t>(i) < sheets.size() ? sheets[static_cast<std::size_t>(i)] : pugi::xml_node();
        LoadTextureSheet(node, description.m_BaseFolder, *sheet);
        LoadImages(node, sheet, description);
        // Every later sheet is missing too: one empty sheet reports the shortfall, and a count in
        // the millions cannot make a material for each.
        if (!node) break;
    }
}

void CAtlasManager::LoadTextureSheet(const pugi::xml_node& node, const std::string&, CAtlasSheetData& sheet) {
    if (!node) {
        log("NODE = NULL", Logging::_LogType::AtlasGeneration);
        return;
    }
    const std::vector<pugi::xml_attribute> attrs = attributes(node);
    const std::string raw = attrs.size() >= 2 ? attrs[1].value() : "";
    const std::string path = CleanSheetPath(raw, m_LoadingFromBundle, "streaming");
    m_SheetFilename.push_back(path);

    std::shared_ptr<engine::Texture> texture;
    if (m_LoadingFromBundle) {
        if (m_BundleTexture) texture = m_BundleTexture(path);
    } else if (CAssetBundleManager* preloader = m_AssetBundleManager.get()) {
        if (CAssetBundleManager::CAsset* asset = preloader->FindAsset(path)) texture = asset->m_Texture;
    }
    // Resource paths come from description text: the cache refuses any that would leave the asset
    // folders.
    if (!texture) {
        sheet.m_Texture.reset();
        texture = engine::TextureCache::shared().load(path);
    }
    if (!texture)
        log("[ ( ERROR ) Missing atlas sheet texture ] " + path, Logging::_LogType::AtlasGeneration);
    sheet.m_Texture = texture;
    if (sheet.m_Material) sheet.m_Material->mainTexture = texture;
}

void CAtlasManager::LoadImages(const pugi::xml_node& node, const std::shared_ptr<CAtlasSheetData>& sheet,
                               AtlasData& description) {
    if (!node) {
        log("NODE = NULL", Logging::_LogType::General);
        return;
    }
    const std::vector<pugi::xml_node> images = elementChildren(node);
    for (std::size_t k = 0; k < images.size(); ++k) {
        const std::vector<pugi::xml_attribute> a = attributes(images[k]);
        if (a.size() < 10)
            throw AtlasLoadError(atlasLabel(description) + ": image " + std::to_string(k) +
                                 " has " + std::to_string(a.size()) + " attributes, 10 expected");
        auto image = std::make_shared<CImageData>();
        image->m_SheetData = sheet;
        CImageMetaData& meta = image->m_MetaData;
        try {
            meta.m_Size = Util::Parse2(a[1].value());
            meta.m_TrimSize = Util::Parse2(a[2].value());
            meta.m_TrimPosition = Util::Parse4(a[3].value());
            if (!engine::parseInt(a[4].value(), meta.m_Rotated))
                throw ParseError(std::string("\"") + a[4].value() + "\" is not a whole number");
            meta.m_Position = Util::Parse2(a[5].value());
            const engine::Vec4 uv = Util::Parse4(a[9].value());
            meta.m_UV = {uv.x, 1 - uv.w, uv.z, 1 - uv.y};
        } catch (const ParseError& e) {
            throw AtlasLoadError(atlasLabel(description) + ": image " + std::to_string(k) + ": " +
                                 e.what());
        }
        image->m_Filename = CleanImageName(a[6].value());
        m_Filenames.push_back(image->m_Filename);
        m_ImageData.push_back(std::move(image));
    }
    description.m_TotalImages += static_cast<int>(images.size());
}

void CAtlasManager::RefreshSceneObjects() {
    const bool rebuild = static_cast<bool>(m_AssetBundleManager);
    for (engine::SceneObject* obj : Util::GetAllObjectsInScene(false)) {
        CSprite* sprite = obj->getComponent<CSprite>();
        if (!sprite || !sprite->m_InternalQuadData.m_SceneObject || sprite->m_Misc.m_IsQuadUnique) continue;
        if (rebuild) {
            sprite->DeleteObject();
            sprite->Generate(false, true, true);
        }
        sprite->UpdateObjectFromInspector(true);
    }
}

// ---- lookups ------------------------------------------------------------------------------------

std::shared_ptr<CImageData> CAtlasManager::Get(const std::string& filename, bool) const {
    for (const auto& image : m_ImageData)
        if (image && image->m_Filename == filename) return image;
    return nullptr;
}

bool CAtlasManager::DoesImageExist(const std::string& filename) const {
    return std::any_of(m_ImageData.begin(), m_ImageData.end(),
                       [&](const auto& image) { return image && equalsIgnoringCase(image->m_Filename, filename); });
}

int CAtlasManager::GetImageIDFromFilename(const std::string& filename) const {
    for (std::size_t i = 0; i < m_Filenames.size(); ++i)
        if (equalsIgnoringCase(m_Filenames[i], filename)) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<CImageData> CAtlasManager::GetImageDataFromID(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= m_ImageData.size()) return nullptr;
    return m_ImageData[static_cast<std::size_t>(id)];
}

int CAtlasManager::GetMaterialIDFromImageMaterial(const std::shared_ptr<engine::Material>& material) const {
    for (std::size_t i = 0; i < m_MaterialData.size(); ++i)
        if (m_MaterialData[i] && m_MaterialData[i]->m_Material == material) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<CImageData> CAtlasManager::FindImageViaSheetPosition(engine::Vec2 position, int sheetId) const {
    if (sheetId < 0 || static_cast<std::size_t>(sheetId) >= m_MaterialData.size()) return nullptr;
    const auto& wanted = m_MaterialData[static_cast<std::size_t>(sheetId)];
    for (const auto& image : m_ImageData) {
        if (!image || !image->m_SheetData || !wanted || image->m_SheetData->m_Material != wanted->m_Material) continue;
        const engine::Vec2 lo = image->m_MetaData.m_Position, hi = lo + image->m_MetaData.m_TrimSize;
        if (position.x >= lo.x && position.x <= hi.x && position.y >= lo.y && position.y <= hi.y) return image;
    }
    return nullptr;
}

}  // namespace Pellux
