// The game's own XML reader: the per-character rules on well-formed and malformed text, the one
// failure, re-parsing, deep trees, and agreement with pugixml on the subset both read alike.
#include "scores/xml_parser.h"
#include "xml_tree.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <random>

namespace {

// Parses, lets xmltree::check look over the links of the result (an empty string means no
// complaint) and prints it. The elements belong to the parser, so the text has to be made before
// the parser goes out of scope.
std::string tree(const std::string& text) {
    XmlParser parser(text);
    const XmlElement* root = parser.Parse();
    EXPECT_EQ(xmltree::check(root), "") << text;
    return root ? xmltree::print(root) : "(none)";
}

TEST(XmlParser, CharacterRules) {
    struct Case {
        const char* why;
        std::string in;
        std::string out;  // the tree as xmltree::print writes it
    };
    // An element prints as its name, a space, its attributes, the children and "</>", with NUL as
    // "&x;". In the single-quote row the value of b collects everything up to the closing double
    // quote, without the blank, the second "=" and the double quotes: '1' then c then 2. Elements
    // still open at the end of the text are no failure, as the rows without end tags show.
    const Case cases[] = {
        {"self-closed, two attributes, an entity in a value", R"(<a x="1" y="b&amp;c"/>)",
         R"(<a x="1" y="b&amp;c" ></>)"},
        {"two children of one name, a word each", "<r><i>one</i><i>two</i></r>", "<r ><i >one</><i >two</></>"},
        {"a tab after the name folds into it, quotes dropped", "<a\tb=\"1\">", "<a\tb=1 ></>"},
        {"single quotes are no values", R"(<a b='1' c="2">)", R"(<a b="'1'c2" ></>)"},
        {"white-space text gives no node, a word keeps its spaces", "<r>  <a/> \n </r><x> w </x>",
         "<r ><a ></><x > w </></>"},
        {"non-breaking space is white space", "<a>\xC2\xA0</a>", "<a ></>"},
        {"a quote in text vanishes", R"(<a>x"y</a>)", "<a >xy</>"},
        {"a '>' in text throws away the text before it", "<a>x>y</a>", "<a >y</>"},
        {"a second top-level element joins the root", "<r/><s/>", "<r ><s ></></>"},
        {"an end tag closes whatever is open", "<r><a></b>t</r>", "<r ><a ></>t</>"},
        {"numeric references become NUL", "<a>&#65;</a>", "<a >&x;</>"},
        {"entities in values", R"(<a v="&lt;&gt;&quot;&apos;&amp;&AMP;"/>)", R"(<a v="&lt;&gt;&quot;'&amp;&x;" ></>)"},
        {"entities in names", "<a&lt;b/>", "<a&lt;b ></>"},
        {"a comment ends at its first '>'", "<r><!-- x > y <e/></r>", "<r > y <e ></></>"},
        {"an end tag inside a comment still closes", "<r><c><!-- </x> --></c>t</r>", "<r ><c ></>t</>"},
        {"declarations and text before the root are skipped", R"(<?xml version="1.0"?>xx<a/>)", "<a ></>"},
        {"an entity without ';' in a tag: never created", R"(<a b="x&amp"/>)", "(none)"},
        {"... and inside the root", "<r><a&b></r>", "<r ></>"},
        {"... and in text it takes the text before it", "<r>keep<a/>lost &amp more<b/></r>", "<r >keep<a ></><b ></></>"},
        {"an empty attribute name", R"(<a ="x"/>)", R"(<a ="x" ></>)"},
        {"an empty element name", "<>", "< ></>"},
        {"a '>' in a value ends the tag and drops the attribute", R"(<a b="x>y" c="1"/>)", "<a ></>"},
        {"a '<' in a tag: finished attributes go to the next element", R"(<a b="1" <c/>)", R"(<c b="1" ></>)"},
        {"duplicate attributes are both kept", R"(<a k="1" k="2"/>)", R"(<a k="1" k="2" ></>)"},
        {"characters between '=' and the quote lead the value", R"(<a k= x"1"/>)", R"(<a k="x1" ></>)"},
        {"any white space between attributes", "<a b=\"1\"\n\tc = \"2\"/>", R"(<a b="1" c="2" ></>)"},
        {"texts around a comment merge", "<r>a<!--c-->b</r>", "<r >ab</>"},
        {"text after the last '<' is never handed over", "<r>a</r>tail", "<r >a</>"},
        {"no start tag", "hello", "(none)"},
        {"empty text", "", "(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(tree(c.in), c.out) << c.why;
}

TEST(XmlParser, EntityReferences) {
    EXPECT_EQ(XmlParser::ParseEntityReference("lt"), '<');
    EXPECT_EQ(XmlParser::ParseEntityReference("gt"), '>');
    EXPECT_EQ(XmlParser::ParseEntityReference("quot"), '"');
    EXPECT_EQ(XmlParser::ParseEntityReference("apos"), '\'');
    EXPECT_EQ(XmlParser::ParseEntityReference("amp"), '&');
    // The name comes without "&" and ";" and its case matters. Any other name gives NUL and no
    // error, which is why "&#65;" in the table above turns into one.
    for (const char* other : {"Lt", "#60", "#x3C", "", "nbsp"}) EXPECT_EQ(XmlParser::ParseEntityReference(other), '\0');
}

TEST(XmlParser, ValuesHoldNul) {
    // The length is given because the literal holds a NUL, where a plain C string would end. 17
    // counts every character from "<" to ">", with the NUL as one.
    XmlParser parser(std::string("<a v=\"x&#0;y\0z\"/>", 17));
    const XmlElement* root = parser.Parse();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->attributeList.size(), 1u);
    // Five characters: the first NUL comes from the reference "&#0;", the second stood in the text
    // as it is.
    EXPECT_EQ(root->attributeList[0].value, std::string("x\0y\0z", 5));
}

TEST(XmlParser, LastLessThanFailsAndDropsTheTree) {
    // The "<" is the last character, so no tag can follow it. By then r and a have been started,
    // and the failure must leave no half-built tree behind.
    XmlParser parser("<r><a>text<");
    EXPECT_THROW(parser.Parse(), XmlParseError);
    EXPECT_EQ(parser.XmlRootElement(), nullptr);
    XmlParser lone("<");
    EXPECT_THROW(lone.Parse(), XmlParseError);
}

TEST(XmlParser, ParseAgainBuildsANewTree) {
    XmlParser parser("<r><a/></r><s/>");
    // Printed to a string at once, because the second Parse replaces the tree this pointer leads
    // to.
    const std::string first = xmltree::print(parser.Parse());
    const XmlElement* again = parser.Parse();
    EXPECT_EQ(xmltree::print(again), first);
    EXPECT_EQ(again, parser.XmlRootElement());
    EXPECT_EQ(again->childList.size(), 2u) << "the second parse starts from an empty root";
}

// A derived parser sees the handler calls; a self-closed tag starts and ends the element.
TEST(XmlParser, HandlersCanBeReplaced) {
    // The element handlers record the call and then hand it on to the base class, which builds the
    // tree. Without that the parser would have no elements to work on.
    struct Recorder : XmlParser {
        using XmlParser::XmlParser;
        std::string calls;
        void StartElementHandler(const std::string& name) override {
            calls += "S(" + name + ")";
            XmlParser::StartElementHandler(name);
        }
        void EndElementHandler(const std::string& name) override {
            calls += "E(" + name + ")";
            XmlParser::EndElementHandler(name);
        }
        void DeclarationHandler(const std::string& content) override { calls += "D(" + content + ")"; }
    };
    Recorder parser("<?x?><r a=\"1\"/><b/></r>");
    parser.Parse();
    // The declaration arrives without its angle brackets but with the closing "?". The last E(r)
    // comes from "</r>", although r was already closed by its own tag: the handler is called for
    // every end tag, whether or not something is left to close.
    EXPECT_EQ(parser.calls, "D(x?)S(r)E(r)S(b)E(b)E(r)");
}

TEST(XmlParser, MillionLevelsParseAndDestroyWithoutRecursion) {
    std::string text;
    constexpr int kDepth = 1'000'000;
    // Three characters for each "<a>" and five for "x</a>" fit without growing the string again.
    text.reserve(kDepth * 3 + 8);
    for (int i = 0; i < kDepth; ++i) text += "<a>";
    text += "x";
    // Only the innermost element gets an end tag; the others stay open until the text ends.
    text += "</a>";
    auto parser = std::make_unique<XmlParser>(text);
    const XmlElement* e = parser->Parse();
    int depth = 0;
    // Walks down in a loop, since recursion over a million levels would exhaust the stack here
    // too. It counts steps between elements, one fewer than there are elements, and stops where
    // the first child is the text.
    while (e && !e->childList.empty() && e->childList[0]->Type() == XmlNodeType::Element) {
        e = static_cast<const XmlElement*>(e->childList[0].get());
        ++depth;
    }
    EXPECT_EQ(depth, kDepth - 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->childList.size(), 1u);
    parser.reset();  // would overflow the stack if each level destroyed the next
}

// Random documents in the subset both readers agree on (one space after the tag name, double
// quotes, the five named entities, comments without '>'): the same tree as pugixml builds, once
// its adjacent texts are merged.
std::string fromPugi(const pugi::xml_node& root) {
    // Writes the same notation as xmltree::print, so the two results can be compared as strings.
    // With its default options pugixml drops comments, declarations and text of white space only.
    std::string out;
    struct Frame {
        pugi::xml_node node;
        pugi::xml_node next;
    };
    auto open = [&](const pugi::xml_node& e) {
        out += '<';
        xmltree::escape(out, e.name());
        out += ' ';
        for (const pugi::xml_attribute& a : e.attributes()) {
            xmltree::escape(out, a.name());
            out += "=\"";
            xmltree::escape(out, a.value());
            out += "\" ";
        }
        out += '>';
    };
    std::vector<Frame> stack;
    open(root);
    stack.push_back({root, root.first_child()});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (!top.next) {
            out += "</>";
            stack.pop_back();
            continue;
        }
        pugi::xml_node node = top.next;
        // Moved on before the push_back below, which may reallocate the stack and leave top
        // dangling.
        top.next = node.next_sibling();
        // Texts are written without a separator, so two that were split by a comment come out as
        // one, as in the game's parser.
        if (node.type() == pugi::node_pcdata) {
            xmltree::escape(out, node.value());
        } else if (node.type() == pugi::node_element) {
            open(node);
            stack.push_back({node, node.first_child()});
        }
    }
    return out;
}

class CanonicalDocument {
public:
    explicit CanonicalDocument(unsigned seed) : random_(seed) {}
    std::string make() {
        std::string out = pick(2) ? "<?xml version=\"1.0\"?>\n" : "";
        element(out, 0);
        return out + "\n";
    }

private:
    // A number from 0 to n - 1, so n must be at least 1; pick(2) is a coin toss.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string word(const char* alphabet, int length) {
        std::string w;
        const std::string chars(alphabet);
        for (int i = 0; i < length; ++i) w += chars[static_cast<std::size_t>(pick(static_cast<int>(chars.size())))];
        return w;
    }
    // A letter first, then up to three characters that XML allows only later in a name, such as
    // digits and "-".
    std::string name() { return word("abcxyz", 1) + word("abc019_.-:", pick(4)); }
    std::string value() {
        std::string v;
        const char* pieces[] = {"a", "b c", " ", "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "=", "'", "/", "\xC3\xA9", ";"};
        // 13 is the number of pieces above and has to change with them. No piece holds a bare "<",
        // ">", "&" or double quote, which the two readers would treat differently.
        for (int n = pick(5); n > 0; --n) v += pieces[pick(13)];
        return v;
    }
    std::string text() {
        const char* pieces[] = {"w", "x y", "&lt;", "&amp;", "&gt;", "'", "=", "/", "\xC3\xA9", " "};
        // The leading "z" keeps a text from being white space only, and 10 below is again the
        // number of pieces.
        std::string t = "z";
        for (int n = pick(4); n > 0; --n) t += pieces[pick(10)];
        return pick(2) ? " " + t : t;
    }
    void element(std::string& out, int depth) {
        const std::string n = name();
        out += "<" + n;
        const int attributes = pick(4);
        std::vector<std::string> used;
        for (int i = 0; i < attributes; ++i) {
            std::string a = name();
            // The skipped attribute is not replaced, so an element may get fewer than were drawn.
            // The first is never skipped, as nothing has been used yet.
            if (std::find(used.begin(), used.end(), a) != used.end()) continue;  // pugixml would reject it
            used.push_back(a);
            // A single space before the first attribute, because other white space there would
            // become part of the tag name. Between later ones a line break is fine.
            out += i == 0 ? " " : (pick(2) ? " " : "\n  ");
            out += a + (pick(3) == 0 ? " = " : "=") + "\"" + value() + "\"";
        }
        // The root has depth 0, so elements at depth 4 are always self-closed and a document has
        // at most five levels.
        if (depth > 3 || pick(3) == 0) {
            out += pick(2) ? "/>" : " />";
            return;
        }
        out += ">";
        for (int c = pick(4); c > 0; --c) {
            switch (pick(4)) {
            case 0: out += text(); break;
            case 1: out += "<!-- note -->"; break;
            case 2: out += "\n  "; break;
            default: element(out, depth + 1);
            }
        }
        out += "</" + n + ">";
    }
    std::mt19937 random_;
};

TEST(XmlParser, AgreesWithPugixmlOnTheCanonicalSubset) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const std::string text = CanonicalDocument(seed).make();
        pugi::xml_document document;
        // If pugixml rejects a document, the generator has left the shared subset and a comparison
        // would say nothing, so the test stops there and prints the text.
        ASSERT_TRUE(document.load_string(text.c_str())) << text;
        EXPECT_EQ(tree(text), fromPugi(document.document_element())) << text;
    }
}

}  // namespace
