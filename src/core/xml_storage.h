#pragma once
// Settings kept in an XML file in the persistent data folder: one root element, one element per
// configured group (with the attribute "id"), and under each group one element per stored item
// holding its values as attributes. With m_SplitGroupsIntoFiles every group has a file of its own,
// "<group name>.xml", whose root is the group element; there is then no main file.
//
// Enabling loads the files or creates them with an empty root, finds or makes the group elements,
// announces that the data is loaded and writes a file for each group that has none yet. Changes
// live in memory until a save writes them; every write replaces the file through a temporary file
// and a rename. A group name that would leave the data folder as a file name ("/", "\", "..",
// NUL) is refused with a log line: the group gets no file and no element.
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class XmlElement;

// A group index outside the list, or an attribute or item asked for that does not exist.
class XMLStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CXMLStorage : public engine::Behaviour {
public:
    struct CAttributeData {
        std::string m_Label;  // attribute name
        std::string m_Value;

        static void describe(engine::ClassInfo& info);
    };

    struct CGroup {
        bool m_AutoCreate = true;      // write the group's file at enable when it does not exist
        int m_ID = 0;                  // the group element's attribute "id"
        std::string m_Name;            // element name; in split mode also the file name
        std::string m_ActualFilename;  // full path of the group's own file (split mode)
        pugi::xml_node m_Node;         // the group's element
        std::shared_ptr<pugi::xml_document> m_XMLDocument;  // the group's own document (split mode)
        int m_ContinueNodeId = 0;      // position of the last FindData hit

        int ContinueNodeId() const { return m_ContinueNodeId; }
        static void describe(engine::ClassInfo& info);
    };

    bool m_SplitGroupsIntoFiles = false;
    std::string m_Filename = "playerprefs";  // main file name without extension
    std::string m_RootName = "settings";
    std::vector<CGroup> m_Groups;
    MessageList m_OnDataLoadedMessages;
    pugi::xml_node m_RootNode;
    std::shared_ptr<pugi::xml_document> m_XmlDocument;
    bool m_IsDataLoaded = false;

    static void describe(engine::ClassInfo& info);

    // The store that started last; null before any has started.
    static CXMLStorage* Instance() { return m_Instance.get(); }
    bool IsDataLoaded() const { return m_IsDataLoaded; }

    void Start() override;
    void OnEnable() override;

    // Appends a group (auto-create on) and finds or makes its element. With `save` the group is
    // written at once: in split mode its file is loaded when it exists, else created; in
    // single-file mode the main file is written.
    int CreateGroupNode(int id, const std::string& name, bool save);
    CGroup& LastCreatedGroup();
    bool DoesGroupFileExist(int group) const;
    int ChildCount(int group) const;
    pugi::xml_node GetRootNodeForGroup(int group) const;

    // The group's first child named exactly `name`, searched from the last hit's position to the
    // end and then from the start; without `continueSearch` from the start. None without groups.
    pugi::xml_node FindData(int group, const std::string& name, bool continueSearch);
    // The group's child of that name, or a new one carrying the attributes. Without any group a
    // group with id 0 named after the item is made first.
    pugi::xml_node AddNodeData(int group, const std::string& name, const std::vector<CAttributeData>& attributes);
    // The first item named `name` gets the value in its existing attribute; `save` writes the group.
    void UpdateAttribute(int group, const std::string& name, const std::string& attribute, const std::string& value,
                         bool save);
    // Sets the element's first attribute of that name, creating it when there is none.
    void UpdateAttribute(int group, pugi::xml_node element, const std::string& attribute, const std::string& value);
    void CreateAttribute(int group, pugi::xml_node element, const std::string& attribute, const std::string& value);
    static bool AttributeExist(const pugi::xml_node& element, const std::string& name);
    // "" when the attribute is missing.
    static std::string GetAttributeValue(const pugi::xml_node& element, const std::string& attribute);
    // The attribute of the group's first child named `name`; "" when there is no such child.
    std::string GetAttributeValue(int group, const std::string& name, const std::string& attribute);
    // Whether an element of the game's own XML reader has an attribute of exactly that name.
    static bool DoesUserAttributeExist(const XmlElement* element, const std::string& name);
    void RemoveNode(int group, pugi::xml_node element);

    // Writes the group's own file (split mode), else the main file.
    void SaveLoadData(int group);
    void SaveGroup(CGroup* group);

    // The file names in the data folder.
    std::string MainFileName() const { return m_Filename + ".xml"; }
    static std::string GroupFileName(const CGroup& group) { return group.m_Name + ".xml"; }
    // Refuses (false) a group name that would not stay one file name in the data folder.
    static bool IsUsableGroupName(const std::string& name);

private:
    CGroup& at(int group);
    const CGroup& at(int group) const;
    // Loads a file into `document` (made when missing); false when it is not well-formed.
    bool LoadDocument(const std::string& fileName, std::shared_ptr<pugi::xml_document>& document);
    bool WriteDocument(const std::string& fileName, const pugi::xml_document& document);
    // The split-mode file step of one group; false when its file is not well-formed.
    bool LoadOrCreateGroupFile(CGroup& group);
    void FindGroupElement(CGroup& group);
    void log(const std::string& text, bool error) const;

    static inline engine::Ref<CXMLStorage> m_Instance;
};
