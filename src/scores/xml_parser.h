#pragma once
// A small, forgiving XML reader of the game's own: one pass over the characters of a text builds a
// tree of elements, texts and attributes. It knows no namespaces, character references, CDATA or
// single-quoted values, never reports a syntax error and never checks that end tags match; its
// character rules (in Parse) are the format the game-services data file follows. Its one failure
// is a "<" as the very last character.
//
// The text is walked byte by byte: every character the rules look at is ASCII, so UTF-8 text gives
// the same tree as a walk over UTF-16 units would. Values are byte strings that may hold NUL (an
// unknown entity becomes one), so nothing here hands them to C string functions.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class XmlNodeType { Text = 0, Element = 1 };

enum class XmlTokenType {
    None = 0,
    Declaration = 1,
    EntityElement = 2,
    StartElement = 3,
    EndElement = 4,
    Attribute = 5,
    Text = 6,
    Entity = 7,
};

enum class XmlParserAttrbuteMode { Name = 0, Assignment = 1, Value = 2 };

class XmlElement;

class IXmlNode {
public:
    virtual ~IXmlNode() = default;
    virtual const std::string& Value() const = 0;
    virtual void Value(std::string value) = 0;
    virtual XmlNodeType Type() const = 0;
};

class IXmlElement {
public:
    virtual ~IXmlElement() = default;
    virtual const std::vector<std::unique_ptr<IXmlNode>>& Children() const = 0;
};

// Copied, not shared.
struct XmlAttribute {
    std::string name;   // trimmed of surrounding white space
    std::string value;  // the characters between the quotes, entities replaced, nothing trimmed

    const std::string& ToString() const { return value; }
    bool operator==(const XmlAttribute&) const = default;
};

class XmlText : public IXmlNode {
public:
    // Does not attach itself; XmlElement::AppendText makes a child.
    explicit XmlText(std::string text, IXmlNode* parent = nullptr) : value_(std::move(text)), parent_(parent) {}

    const std::string& Value() const override { return value_; }
    void Value(std::string value) override { value_ = std::move(value); }
    void AppendValue(std::string_view more) { value_ += more; }
    XmlNodeType Type() const override { return XmlNodeType::Text; }
    IXmlNode* Parent() const { return parent_; }
    void Parent(IXmlNode* parent) { parent_ = parent; }
    const std::string& ToString() const { return value_; }

private:
    std::string value_;
    IXmlNode* parent_ = nullptr;
};

class XmlElement : public IXmlNode, public IXmlElement {
public:
    std::string valueString;                          // the tag name
    XmlElement* parentNode = nullptr;                 // none for the root
    std::vector<std::unique_ptr<IXmlNode>> childList; // elements and texts in document order
    std::vector<XmlAttribute> attributeList;          // in document order

    explicit XmlElement(std::string name, XmlElement* parent = nullptr)
        : valueString(std::move(name)), parentNode(parent) {}
    // Children are released one by one from a work list, so a deeply nested tree never recurses.
    ~XmlElement() override;
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    const std::vector<std::unique_ptr<IXmlNode>>& Children() const override { return childList; }
    const std::string& Value() const override { return valueString; }
    void Value(std::string value) override { valueString = std::move(value); }
    XmlNodeType Type() const override { return XmlNodeType::Element; }
    XmlElement* Parent() const { return parentNode; }
    const std::vector<XmlAttribute>& Attributes() const { return attributeList; }

    // A new last child owned by this element.
    XmlElement& AppendElement(std::string name);
    XmlText& AppendText(std::string text);

    // The child at `index` when it is an element, else null (also past the end).
    XmlElement* ChildElement(std::size_t index) const;
    // The first attribute of exactly that name, or null.
    const XmlAttribute* FindAttribute(std::string_view name) const;
};

// The one failure: a "<" as the last character, whose look-ahead would fall past the end.
class XmlParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XmlParser {
public:
    explicit XmlParser(std::string xmlString) : xmlString_(std::move(xmlString)) {}
    virtual ~XmlParser() = default;

    // Builds a new tree from the text (a second call parses again from scratch). Returns the root,
    // or null when the text holds no start tag. Throws XmlParseError on a "<" as the last
    // character; the tree is then dropped and XmlRootElement() is null.
    XmlElement* Parse();
    XmlElement* XmlRootElement() const { return rootElement.get(); }

    // "lt", "gt", "quot", "apos" and "amp" (exactly, case-sensitive) give their character; any
    // other name, numeric references included, gives NUL.
    static char ParseEntityReference(std::string_view entity);

    // Trimming of every name and of the emptiness test for texts: white space as Unicode defines
    // it, in UTF-8.
    static std::string_view Trim(std::string_view text);

protected:
    // The only way the tree is built; a derived parser may replace them.
    virtual void DeclarationHandler(const std::string& content);
    virtual void EntityHandler(const std::string& content);
    virtual void StartElementHandler(const std::string& tagName);
    virtual void EndElementHandler(const std::string& tagName);
    virtual void AttributeHandler(const std::string& name, const std::string& value);
    virtual void TextHandler(const std::string& text);

    std::unique_ptr<XmlElement> rootElement;  // the first element started
    XmlElement* currentElement = nullptr;     // receives new children
    bool rootflag = false;
    std::vector<XmlAttribute> attributeList;  // read since the last element was started

private:
    std::string xmlString_;
};
