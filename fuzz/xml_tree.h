#pragma once
// Tree tools for the XML reader's fuzz target and tests: a printer whose output the reader parses
// back into the same tree, and the structural invariants every tree it builds keeps.
#include "scores/xml_parser.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xmltree {

// Escapes the characters the reader gives a meaning to. NUL comes back from any unknown entity.
inline void escape(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\0': out += "&x;"; break;
        default: out += c;
        }
    }
}

// Every element is written "<name attr="value" ...>children</>": the space after the name keeps a
// trailing "/" in the name, and a tab before a name that starts with "!", "/" or "?" keeps the
// look-ahead after "<" from reading it as a declaration, comment or end tag (names are trimmed).
inline std::string print(const XmlElement* root) {
    std::string out;
    if (!root) return out;
    struct Frame {
        const XmlElement* element;
        std::size_t next;
    };
    auto open = [&](const XmlElement& e) {
        out += '<';
        const std::string& name = e.valueString;
        if (!name.empty() && (name[0] == '!' || name[0] == '/' || name[0] == '?')) out += '\t';
        escape(out, name);
        out += ' ';
        for (const XmlAttribute& a : e.attributeList) {
            escape(out, a.name);
            out += "=\"";
            escape(out, a.value);
            out += "\" ";
        }
        out += '>';
    };
    std::vector<Frame> stack;
    open(*root);
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.element->childList.size()) {
            out += "</>";
            stack.pop_back();
            continue;
        }
        const IXmlNode& node = *top.element->childList[top.next++];
        if (node.Type() == XmlNodeType::Text) {
            escape(out, node.Value());
        } else {
            const auto& e = static_cast<const XmlElement&>(node);
            open(e);
            stack.push_back({&e, 0});
        }
    }
    return out;
}

// The first broken invariant, or "" for a sound tree: every child's parent is its container and
// the root has none; no two adjacent texts and no text that is only white space; element and
// attribute names trimmed and free of spaces, attribute names free of "=".
inline std::string check(const XmlElement* root) {
    if (!root) return "";
    if (root->parentNode) return "the root has a parent";
    auto badName = [](std::string_view name) {
        return XmlParser::Trim(name).size() != name.size() || name.find(' ') != std::string_view::npos;
    };
    std::vector<const XmlElement*> pending{root};
    while (!pending.empty()) {
        const XmlElement* e = pending.back();
        pending.pop_back();
        if (badName(e->valueString)) return "element name not trimmed or holding a space";
        for (const XmlAttribute& a : e->attributeList)
            if (badName(a.name) || a.name.find('=') != std::string::npos) return "bad attribute name";
        bool lastWasText = false;
        for (const auto& child : e->childList) {
            if (child->Type() == XmlNodeType::Text) {
                const auto& t = static_cast<const XmlText&>(*child);
                if (t.Parent() != e) return "text with the wrong parent";
                if (lastWasText) return "two adjacent texts";
                if (XmlParser::Trim(t.Value()).empty()) return "white-space text";
                lastWasText = true;
            } else {
                const auto& c = static_cast<const XmlElement&>(*child);
                if (c.parentNode != e) return "element with the wrong parent";
                pending.push_back(&c);
                lastWasText = false;
            }
        }
    }
    return "";
}

}  // namespace xmltree
