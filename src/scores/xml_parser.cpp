/*
 * Turns XML text into a tree of elements and text nodes in one forgiving pass over the characters.
 * Parse keeps a token state and gathers characters in a buffer; at each delimiter it hands the
 * buffer to a handler, and the handlers grow the tree at currentElement. Attributes collect in
 * attributeList before their element exists and move into it when the tag closes. The parser owns
 * the tree through rootElement, so the pointer Parse returns lasts only until the next Parse or
 * the end of the parser. The one input it rejects is text whose last character is '<'.
 */
#include "scores/xml_parser.h"

namespace {

// The length of the white-space character that starts at `at` (0 when there is none), and of the
// one that ends just before `end`. White space: tab to carriage return, space, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
std::size_t spaceAt(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The caller must pass a position inside the text; at the end itself the first byte read would
    // be out of range.
    const std::size_t left = s.size() - at;
    const unsigned char c = byte(at);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (c == 0xC2 && left >= 2 && (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0)) return 2;
    // All remaining cases are three bytes long, so this check must come before c1 and c2 are read.
    if (left < 3) return 0;
    const unsigned char c1 = byte(at + 1), c2 = byte(at + 2);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;
    // UTF-8 bytes E2 80 80 to E2 80 8A are U+2000 to U+200A; a last byte of A8, A9 or AF gives
    // U+2028, U+2029 or U+202F.
    if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8A ? c2 >= 0x80 : (c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))) return 3;
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;
    return 0;
}

std::size_t spaceBefore(std::string_view s, std::size_t end) {
    // Tries the last one, two, then three bytes. For U+2003 (E2 80 83) lengths 1 and 2 start on a
    // continuation byte and fail, and length 3 matches. The result must equal the length, so that
    // the character ends exactly at `end`.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length)
        if (spaceAt(s, end - length) == length) return length;
    return 0;
}

// The characters Parse gives a meaning to; every other one is appended to the buffer.
bool isSpecial(char c) {
    switch (c) {
    case ' ': case '"': case '=': case '&': case ';': case '<': case '>': return true;
    default: return false;
    }
}

}  // namespace

// Takes the tree apart with a list instead of recursion, so deeply nested input cannot exhaust the
// stack. Each element gives up its children before it is destroyed, so its own destructor finds
// nothing to do.
XmlElement::~XmlElement() {
    std::vector<std::unique_ptr<IXmlNode>> pending = std::move(childList);
    while (!pending.empty()) {
        std::unique_ptr<IXmlNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->Type() == XmlNodeType::Element) {
            auto& children = static_cast<XmlElement&>(*node).childList;
            for (auto& child : children) pending.push_back(std::move(child));
            children.clear();
        }
        // `node` goes here, with no children left to destroy.
    }
}

// The reference stays valid when childList grows, because the list holds pointers and the node
// itself does not move. The child keeps `this` as its parent, which EndElementHandler uses to
// climb back.
XmlElement& XmlElement::AppendElement(std::string name) {
    auto child = std::make_unique<XmlElement>(std::move(name), this);
    XmlElement& made = *child;
    childList.push_back(std::move(child));
    return made;
}

XmlText& XmlElement::AppendText(std::string text) {
    auto child = std::make_unique<XmlText>(std::move(text), this);
    XmlText& made = *child;
    childList.push_back(std::move(child));
    return made;
}

// The index counts text nodes too: in an element holding "hi" and then an element b, index 0 gives
// null and index 1 gives b.
XmlElement* XmlElement::ChildElement(std::size_t index) const {
    if (index >= childList.size() || childList[index]->Type() != XmlNodeType::Element) return nullptr;
    return static_cast<XmlElement*>(childList[index].get());
}

const XmlAttribute* XmlElement::FindAttribute(std::string_view name) const {
    // The match is exact, including case, and the first of several attributes with the same name
    // wins.
    for (const XmlAttribute& attribute : attributeList)
        if (attribute.name == name) return &attribute;
    return nullptr;
}

// The result is a view into the caller's text, so it must be copied before that text changes. Text
// of white space alone gives an empty view.
std::string_view XmlParser::Trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end) {
        const std::size_t n = spaceAt(text.substr(0, end), begin);
        if (n == 0) break;
        begin += n;
    }
    while (end > begin) {
        const std::size_t n = spaceBefore(text.substr(begin, end - begin), end - begin);
        if (n == 0) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

// Names are matched without "&" and ";" and in lower case only.
char XmlParser::ParseEntityReference(std::string_view entity) {
    if (entity == "lt") return '<';
    if (entity == "gt") return '>';
    if (entity == "quot") return '"';
    if (entity == "apos") return '\'';
    if (entity == "amp") return '&';
    return '\0';
}

XmlElement* XmlParser::Parse() {
    using Token = XmlTokenType;
    using Mode = XmlParserAttrbuteMode;

    rootflag = false;
    attributeList.clear();
    rootElement.reset();
    currentElement = nullptr;

    // Until the first '<' the token is None, so anything before it, such as a byte order mark, is
    // gathered and then dropped.
    Token token = Token::None, previous = Token::None;
    Mode mode = Mode::Name;
    std::string buffer, attributeName, elementName, saved;

    const std::string& text = xmlString_;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        switch (c) {
        case ' ':
            if (token == Token::Text) {
                buffer += c;
            } else if (token == Token::Attribute) {
                // Spaces count only inside a quoted value; between attributes they are skipped.
                if (mode == Mode::Value) buffer += c;
            } else if (token == Token::StartElement) {
                // The first space ends the tag name. It is kept apart because the buffer now
                // serves the attributes, and the element is made only at '>'.
                elementName = buffer;
                buffer.clear();
                mode = Mode::Name;
                previous = Token::StartElement;
                token = Token::Attribute;
            }
            break;
        case '"':
            // Outside a tag's attributes the quote is dropped.
            if (token == Token::Attribute) {
                if (mode == Mode::Assignment) {
                    mode = Mode::Value;  // what stands between "=" and the quote leads the value
                } else if (mode == Mode::Value) {
                    AttributeHandler(attributeName, buffer);
                    buffer.clear();
                    mode = Mode::Name;
                }
            }
            break;
        case '=':
            if (token == Token::Attribute && mode == Mode::Name) {
                // Copies the name out before the buffer is cleared. Trimming removes tabs and line
                // breaks between attributes, which reach the buffer as ordinary characters.
                attributeName = Trim(buffer);
                buffer.clear();
                mode = Mode::Assignment;
            } else if (!(token == Token::Attribute && mode == Mode::Assignment)) {
                // Keeps an "=" that is part of text or of a quoted value, as in "x=y".
                buffer += c;
            }
            break;
        case '&':
            // Sets the text so far aside while the entity name is gathered. For "a &lt; b" saved
            // holds "a ", the buffer then gets "lt", and ";" joins them to "a <" and returns to
            // the earlier state.
            saved = buffer;
            buffer.clear();
            previous = token;
            token = Token::Entity;
            break;
        case ';':
            if (token == Token::Entity) {
                // The character goes straight into the buffer and not through the switch, so a
                // &quot; inside a value does not end that value.
                const char replacement = ParseEntityReference(buffer);
                buffer = saved;
                buffer += replacement;
                token = previous;
            } else {
                buffer += c;
            }
            break;
        case '<': {
            if (token == Token::Text) TextHandler(buffer);
            else if (token == Token::Entity) EntityHandler(buffer);  // an entity without ";" is lost
            // The tree is dropped before throwing, so no half-built result stays in the parser.
            if (i + 1 >= size) {
                rootElement.reset();
                currentElement = nullptr;
                rootflag = false;
                attributeList.clear();
                throw XmlParseError("XML text ends with '<'");
            }
            Token next;
            switch (text[i + 1]) {
            case '!': next = Token::EntityElement; ++i; break;
            case '/': next = Token::EndElement; ++i; break;
            case '?': next = Token::Declaration; ++i; break;
            default:
                // A plain '<' inside a declaration or a "!" section does not start an element, so
                // a comment around a single opening tag adds nothing to the tree.
                next = token == Token::Declaration     ? Token::Declaration
                       : token == Token::EntityElement ? Token::EntityElement
                                                       : Token::StartElement;
            }
            previous = token;
            buffer.clear();
            token = next;
            break;
        }
        case '>': {
            const bool selfClosed = i > 0 && text[i - 1] == '/';
            bool previousSet = false;
            switch (token) {
            case Token::Declaration: DeclarationHandler(buffer); break;
            case Token::EntityElement: EntityHandler(buffer); break;
            case Token::StartElement:
                if (selfClosed) {
                    // The "/" was gathered as part of the name: "br/" becomes "br".
                    if (!buffer.empty()) buffer.pop_back();
                    StartElementHandler(buffer);
                    EndElementHandler(buffer);
                } else {
                    StartElementHandler(buffer);
                }
                previous = Token::StartElement;
                previousSet = true;
                break;
            case Token::EndElement: EndElementHandler(buffer); break;
            case Token::Attribute:
                // By now the buffer holds only what followed the last attribute, so the name comes
                // from elementName.
                StartElementHandler(elementName);
                if (selfClosed) {
                    EndElementHandler(elementName);
                    previous = Token::Attribute;
                } else {
                    previous = Token::StartElement;
                }
                previousSet = true;
                break;
            default: break;  // in text a ">" throws away what was gathered before it
            }
            if (!previousSet) previous = token;
            buffer.clear();
            token = Token::Text;
            break;
        }
        default: {
            // Ordinary characters go to the buffer in one run.
            std::size_t end = i + 1;
            while (end < size && !isSpecial(text[end])) ++end;
            buffer.append(text, i, end - i);
            // The loop's own increment then lands on the special character that ended the run.
            i = end - 1;
            break;
        }
        }
    }
    // Null when the text held no element. Elements still open at the end are kept as they are, but
    // text after the last tag is not added.
    return rootElement.get();
}

void XmlParser::DeclarationHandler(const std::string&) {}

// Comments and document type sections end here and leave no node.
void XmlParser::EntityHandler(const std::string&) {}

void XmlParser::StartElementHandler(const std::string& tagName) {
    std::string name(Trim(tagName));
    if (!rootflag) {
        rootElement = std::make_unique<XmlElement>(std::move(name));
        currentElement = rootElement.get();
        rootflag = true;
    } else {
        currentElement = &currentElement->AppendElement(std::move(name));
    }
    // The gathered attributes belong to the tag just closed; the list is then made empty so the
    // next element starts with none.
    currentElement->attributeList = std::move(attributeList);
    attributeList = {};
}

void XmlParser::EndElementHandler(const std::string&) {
    // The root is never left, so currentElement stays valid and whatever follows the root's end
    // tag is added under the root. The tag name is not compared: an end tag closes the innermost
    // open element.
    if (!rootflag || currentElement == rootElement.get()) return;
    currentElement = currentElement->parentNode;
}

void XmlParser::AttributeHandler(const std::string& name, const std::string& value) {
    attributeList.push_back({std::string(Trim(name)), value});
}

void XmlParser::TextHandler(const std::string& text) {
    // Text before the root and runs of white space alone are dropped; other text is stored with
    // its outer spaces.
    if (!rootflag || Trim(text).empty()) return;
    auto& children = currentElement->childList;
    if (!children.empty() && children.back()->Type() == XmlNodeType::Text) {
        // A comment leaves no node, so "a", a comment and "b" arrive as two pieces and are joined
        // here into one text node "ab".
        static_cast<XmlText&>(*children.back()).AppendValue(text);
    } else {
        currentElement->AppendText(text);
    }
}
