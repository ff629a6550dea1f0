#include "core/xml_storage.h"

#include "core/util.h"
#include "engine/data_folder.h"
#include "scores/xml_parser.h"

#include <sstream>

void CXMLStorage::CAttributeData::describe(engine::ClassInfo& info) {
    info.field("m_Label", &CAttributeData::m_Label);
    info.field("m_Value", &CAttributeData::m_Value);
}

void CXMLStorage::CGroup::describe(engine::ClassInfo& info) {
    info.field("m_AutoCreate", &CGroup::m_AutoCreate);
    info.field("m_ID", &CGroup::m_ID);
    info.field("m_Name", &CGroup::m_Name);
    info.field("m_ActualFilename", &CGroup::m_ActualFilename);
    info.field("m_ContinueNodeId", &CGroup::m_ContinueNodeId);
}

void CXMLStorage::describe(engine::ClassInfo& info) {
    info.field("m_SplitGroupsIntoFiles", &CXMLStorage::m_SplitGroupsIntoFiles);
    info.field("m_Filename", &CXMLStorage::m_Filename);
    info.field("m_RootName", &CXMLStorage::m_RootName);
    info.field("m_Groups", &CXMLStorage::m_Groups);
    info.field("m_OnDataLoadedMessages", &CXMLStorage::m_OnDataLoadedMessages);
    info.field("m_IsDataLoaded", &CXMLStorage::m_IsDataLoaded);
}

ENGINE_RECORD_NAMED(CXMLStorage::CAttributeData, "CXMLStorage.CAttributeData")
ENGINE_RECORD_NAMED(CXMLStorage::CGroup, "CXMLStorage.CGroup")
ENGINE_COMPONENT(CXMLStorage, void)

void CXMLStorage::log(const std::string& text, bool error) const {
    Util::Log(this, text, &object(), error ? Logging::_LogType::Error : Logging::_LogType::General);
}

bool CXMLStorage::IsUsableGroupName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

CXMLStorage::CGroup& CXMLStorage::at(int group) {
    if (group < 0 || static_cast<std::size_t>(group) >= m_Groups.size())
        throw XMLStorageError("XML settings: no group " + std::to_string(group));
    return m_Groups[static_cast<std::size_t>(group)];
}

const CXMLStorage::CGroup& CXMLStorage::at(int group) const { return const_cast<CXMLStorage*>(this)->at(group); }

bool CXMLStorage::LoadDocument(const std::string& fileName, std::shared_ptr<pugi::xml_document>& document) {
    const auto text = engine::DataFolder::read(fileName);
    if (!document) document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result parsed = text ? document->load_buffer(text->data(), text->size()) : pugi::xml_parse_result();
    if (!text || !parsed) {
        log("[ XML settings file " + fileName + " could not be read: " + (text ? parsed.description() : "unreadable") +
                " ]",
            true);
        return false;
    }
    return true;
}

bool CXMLStorage::WriteDocument(const std::string& fileName, const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ");
    if (engine::DataFolder::write(fileName, out.str())) return true;
    log("[ XML settings file " + fileName + " could not be written ]", true);
    return false;
}

bool CXMLStorage::LoadOrCreateGroupFile(CGroup& group) {
    if (!IsUsableGroupName(group.m_Name)) {
        log("[ XML settings group name refused: " + group.m_Name + " ]", true);
        return true;
    }
    const std::string fileName = GroupFileName(group);
    group.m_ActualFilename = engine::DataFolder::pathOf(fileName).string();
    if (engine::DataFolder::exists(fileName)) return LoadDocument(fileName, group.m_XMLDocument);
    group.m_XMLDocument = std::make_shared<pugi::xml_document>();
    group.m_Node = group.m_XMLDocument->append_child(m_RootName.c_str());
    WriteDocument(fileName, *group.m_XMLDocument);
    return true;
}

void CXMLStorage::FindGroupElement(CGroup& group) {
    if (m_SplitGroupsIntoFiles) {
        group.m_Node = group.m_XMLDocument ? group.m_XMLDocument->first_child() : pugi::xml_node();
        return;
    }
    group.m_Node = Util::GetNode(m_RootNode, group.m_Name);
    if (!group.m_Node) {
        group.m_Node = m_RootNode.append_child(group.m_Name.c_str());
        group.m_Node.append_attribute("id").set_value(std::to_string(group.m_ID).c_str());
    }
}

void CXMLStorage::Start() { m_Instance = this; }

void CXMLStorage::OnEnable() {
    m_IsDataLoaded = false;
    // File step.
    if (!m_SplitGroupsIntoFiles) {
        const std::string fileName = MainFileName();
        if (engine::DataFolder::exists(fileName)) {
            if (!LoadDocument(fileName, m_XmlDocument)) return;
        } else {
            m_XmlDocument = std::make_shared<pugi::xml_document>();
            m_RootNode = m_XmlDocument->append_child(m_RootName.c_str());
            WriteDocument(fileName, *m_XmlDocument);
        }
    } else {
        for (CGroup& group : m_Groups)
            if (!LoadOrCreateGroupFile(group)) return;
    }
    // Root.
    if (m_XmlDocument) {
        m_RootNode = m_XmlDocument->child(m_RootName.c_str());
        if (!m_RootNode) m_RootNode = m_XmlDocument->append_child(m_RootName.c_str());
    }
    // Group elements.
    for (CGroup& group : m_Groups) FindGroupElement(group);
    // Loaded: the flag is set before the announcement, so receivers that check it see it.
    m_IsDataLoaded = true;
    Util::ProcessMessages(m_OnDataLoadedMessages, nullptr);
    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!DoesGroupFileExist(index) && m_Groups[i].m_AutoCreate) SaveLoadData(index);
    }
}

int CXMLStorage::CreateGroupNode(int id, const std::string& name, bool save) {
    CGroup group;
    group.m_ID = id;
    group.m_Name = name;
    m_Groups.push_back(group);
    const int index = static_cast<int>(m_Groups.size() - 1);
    CGroup& made = m_Groups.back();
    if (m_SplitGroupsIntoFiles) {
        // Its file is the group's document: read or created only when asked to save.
        if (save && LoadOrCreateGroupFile(made)) FindGroupElement(made);
    } else {
        FindGroupElement(made);
        if (save) SaveLoadData(index);
    }
    return index;
}

CXMLStorage::CGroup& CXMLStorage::LastCreatedGroup() {
    if (m_Groups.empty()) throw XMLStorageError("XML settings: no group");
    return m_Groups.back();
}

bool CXMLStorage::DoesGroupFileExist(int group) const {
    const CGroup& g = at(group);
    if (!m_SplitGroupsIntoFiles || !IsUsableGroupName(g.m_Name)) return false;
    return engine::DataFolder::exists(GroupFileName(g));
}

int CXMLStorage::ChildCount(int group) const {
    const pugi::xml_node node = at(group).m_Node;
    return static_cast<int>(std::distance(node.begin(), node.end()));
}

pugi::xml_node CXMLStorage::GetRootNodeForGroup(int group) const { return at(group).m_Node; }

pugi::xml_node CXMLStorage::FindData(int group, const std::string& name, bool continueSearch) {
    if (m_Groups.empty()) return {};
    CGroup& g = at(group);
    if (!continueSearch) g.m_ContinueNodeId = 0;
    std::vector<pugi::xml_node> children(g.m_Node.begin(), g.m_Node.end());
    const std::size_t from = std::min(static_cast<std::size_t>(std::max(g.m_ContinueNodeId, 0)), children.size());
    for (std::size_t i = from; i < children.size(); ++i) {
        if (name == children[i].name()) {
            g.m_ContinueNodeId = static_cast<int>(i);
            return children[i];
        }
    }
    for (std::size_t i = 0; i < from; ++i) {
        if (name == children[i].name()) {
            g.m_ContinueNodeId = static_cast<int>(i);
            return children[i];
        }
    }
    g.m_ContinueNodeId = 0;
    return {};
}

pugi::xml_node CXMLStorage::AddNodeData(int group, const std::string& name, const std::vector<CAttributeData>& attributes) {
    if (m_Groups.empty()) CreateGroupNode(0, name, false);
    CGroup& g = at(group);
    if (pugi::xml_node existing = g.m_Node.child(name.c_str())) return existing;
    pugi::xml_node item = g.m_Node.append_child(name.c_str());
    for (const CAttributeData& a : attributes) CreateAttribute(group, item, a.m_Label, a.m_Value);
    return item;
}

void CXMLStorage::UpdateAttribute(int group, const std::string& name, const std::string& attribute,
                                  const std::string& value, bool save) {
    pugi::xml_node item = at(group).m_Node.child(name.c_str());
    pugi::xml_attribute a = item.attribute(attribute.c_str());
    if (!a) throw XMLStorageError("XML settings: no attribute " + attribute + " on " + name);
    a.set_value(value.c_str());
    if (save) SaveLoadData(group);
}

void CXMLStorage::UpdateAttribute(int group, pugi::xml_node element, const std::string& attribute,
                                  const std::string& value) {
    CreateAttribute(group, element, attribute, value);
}

void CXMLStorage::CreateAttribute(int group, pugi::xml_node element, const std::string& attribute,
                                  const std::string& value) {
    at(group);
    pugi::xml_attribute a = element.attribute(attribute.c_str());
    if (!a) a = element.append_attribute(attribute.c_str());
    a.set_value(value.c_str());
}

bool CXMLStorage::AttributeExist(const pugi::xml_node& element, const std::string& name) {
    return element && element.attribute(name.c_str());
}

std::string CXMLStorage::GetAttributeValue(const pugi::xml_node& element, const std::string& attribute) {
    return element.attribute(attribute.c_str()).value();
}

std::string CXMLStorage::GetAttributeValue(int group, const std::string& name, const std::string& attribute) {
    pugi::xml_node item = at(group).m_Node.child(name.c_str());
    if (!item) return "";
    pugi::xml_attribute a = item.attribute(attribute.c_str());
    if (!a) throw XMLStorageError("XML settings: no attribute " + attribute + " on " + name);
    return a.value();
}

bool CXMLStorage::DoesUserAttributeExist(const XmlElement* element, const std::string& name) {
    return element && element->FindAttribute(name) != nullptr;
}

void CXMLStorage::RemoveNode(int group, pugi::xml_node element) { at(group).m_Node.remove_child(element); }

void CXMLStorage::SaveLoadData(int group) {
    if (group >= 0 && static_cast<std::size_t>(group) < m_Groups.size()) {
        CGroup& g = m_Groups[static_cast<std::size_t>(group)];
        if (g.m_XMLDocument) {
            g.m_Node = g.m_XMLDocument->first_child();
            if (IsUsableGroupName(g.m_Name)) WriteDocument(GroupFileName(g), *g.m_XMLDocument);
            return;
        }
    }
    if (m_XmlDocument) WriteDocument(MainFileName(), *m_XmlDocument);
}

void CXMLStorage::SaveGroup(CGroup* group) {
    if (!group) return;
    if (!group->m_Node && group->m_XMLDocument) group->m_Node = group->m_XMLDocument->first_child();
    if (group->m_XMLDocument && IsUsableGroupName(group->m_Name)) WriteDocument(GroupFileName(*group), *group->m_XMLDocument);
}
