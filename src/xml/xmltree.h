// CXmlNode: a whole XML document as a tree with its attributes, for the formats of other programs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One element: its name, its attributes in file order, the text outside its children (entities
// decoded, CDATA kept) and its children. Names and values are UTF-8 as the file holds them.
struct CXmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<CXmlNode> children;

    // The attribute's value, or null when the element has none of that name (compared exactly).
    const std::string* Attribute(std::string_view key) const;
    // The value, or def when there is none.
    std::string Text(std::string_view key, std::string_view def = {}) const;
    // The first child of that name, or null.
    const CXmlNode* Child(std::string_view childName) const;
};

// Parses the bytes into root (the document element). Elements nested deeper than kXmlTreeDepth, or
// more than kXmlTreeElements in all, a tag cut off or a closing tag of another name make it fail
// with the reason left in *error: "the XML breaks off at byte 120".
inline constexpr int kXmlTreeDepth = 256;
inline constexpr size_t kXmlTreeElements = size_t(1) << 22;
bool ParseXmlTree(std::string_view bytes, CXmlNode* root, std::string* error);

// Encodes < > & and " for an attribute value or a text.
std::string EscapeXml(std::string_view text);
