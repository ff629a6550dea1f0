// The game's own XML reader on any bytes: it fails only on a "<" as the last character; otherwise
// the tree keeps its invariants, a second parse gives the same tree, and the printed tree parses
// back into the same tree.
#include "fuzz_check.h"
#include "scores/xml_parser.h"
#include "xml_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    const bool endsWithLessThan = size > 0 && data[size - 1] == '<';
    XmlParser parser(text);
    const XmlElement* root = nullptr;
    try {
        root = parser.Parse();
    } catch (const XmlParseError&) {
        FUZZ_CHECK(endsWithLessThan, "parse failed without a '<' at the end");
        FUZZ_CHECK(parser.XmlRootElement() == nullptr, "a failed parse kept its tree");
        return 0;
    }
    FUZZ_CHECK(!endsWithLessThan, "a '<' at the end did not fail");
    FUZZ_CHECK(root == parser.XmlRootElement(), "Parse and XmlRootElement differ");
    const std::string broken = xmltree::check(root);
    FUZZ_CHECK(broken.empty(), broken);

    const std::string printed = xmltree::print(root);
    FUZZ_CHECK(xmltree::print(parser.Parse()) == printed, "a second parse built another tree");
    if (root) {
        XmlParser again(printed);
        FUZZ_CHECK(xmltree::print(again.Parse()) == printed, "the printed tree reads back differently: " + printed);
    }
    return 0;
}
