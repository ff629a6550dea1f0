// The XML settings file on any stored content: the store either refuses the file (and stays not
// loaded) or loads it, finds or makes its group elements, takes an item, and writes a file that it
// reads back into the same document.
#include "core/xml_storage.h"
#include "engine/data_folder.h"
#include "fuzz_check.h"
#include "fuzz_world.h"

#include <sstream>

namespace {

std::string printed(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ");
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld& world = FuzzWorld::get();
    engine::DataFolder::setRoot(world.assets / "data");
    engine::DataFolder::write("playerprefs.xml", fuzzText(data, size));

    engine::SceneObject* object = world.runtime.createObject("Storage");
    object->setActive(false);
    auto* storage = object->addComponent<CXMLStorage>();
    for (const char* name : {"score", "options"}) {
        CXMLStorage::CGroup group;
        group.m_ID = static_cast<int>(storage->m_Groups.size()) + 1;
        group.m_Name = name;
        storage->m_Groups.push_back(group);
    }
    object->setActive(true);
    if (storage->IsDataLoaded()) {
        for (int g = 0; g < 2; ++g) {
            FUZZ_CHECK(storage->GetRootNodeForGroup(g), "a loaded store without a group element");
            storage->FindData(g, "best", false);
            storage->FindData(g, "name", true);
        }
        const pugi::xml_node item = storage->AddNodeData(0, "best", {{"value", "12"}});
        FUZZ_CHECK(item, "no item made");
        storage->SaveLoadData(0);
        const std::string written = printed(*storage->m_XmlDocument);
        object->setActive(false);
        object->setActive(true);
        FUZZ_CHECK(storage->IsDataLoaded(), "the file the store wrote does not load");
        FUZZ_CHECK(printed(*storage->m_XmlDocument) == written, "the file read back differs");
    }
    world.runtime.destroy(object);
    world.flush();
    return 0;
}
