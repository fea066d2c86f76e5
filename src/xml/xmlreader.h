// CXmlReader: parses one root element into a tree and hands out its values by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/binaryfile.h"
#include "io/guid.h"
#include "io/wstring.h"

// Base64 decoded a piece at a time: the bits of a group not yet whole, and whether "=" ended it.
struct CBase64Decoder {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int pending = 0;
    bool ended = false;
    void Feed(std::string_view text);
};

// Content made only of base64's characters, its padding and line ends, kept in three quarters of
// its bytes: six bits a character, and where the line ends and "=" stood. Nothing is lost, so it
// gives back its text whole as readily as the bytes of a block.
struct CPackedText {
    std::vector<uint8_t> bits;      // six bits a character, the first at the top of byte 0
    uint32_t tail = 0;              // bits of the last byte not yet whole
    int tailBits = 0;
    uint64_t count = 0;             // characters packed
    // The other bytes, each as (characters packed since the one before) << 3 | kind, in the low
    // half, and how many times in a row it comes in the high half.
    std::vector<uint64_t> others;
    uint64_t since = 0;
    uint64_t beforeEnd = UINT64_MAX;  // characters before the first "=", which ends a block

    // Takes text only if every byte of it is one a block is made of.
    bool Feed(std::string_view text);
    std::string Text() const;
    std::vector<uint8_t> TakeBytes();  // what ReadByteBlock would decode from the text

private:
    void Note(uint32_t other);
};

// One element of the tree. Attributes are parsed over and not kept.
struct CXmlElement {
    bool read = false;                  // opened, or its value taken
    WString name;                       // as it stood in the start tag
    std::string content;                // the bytes outside child elements, undecoded
    // Content of more than kPackAbove bytes that a block could be made of is packed as it is read
    // (content then stays empty); a block read decodes it, any other read unpacks its text.
    std::unique_ptr<CPackedText> packed;
    std::vector<CXmlElement> children;  // in file order

    // For each name looked up here (upper case), the index from which its next unread child is
    // searched, so that reading a long list by name stays linear.
    std::vector<std::pair<WString, size_t>> cursors;
};

// Lookups ignore the case of a..z and take the first child of that name not read yet; a missing
// element gives the caller's default. The reader never fails: bad input gives a smaller tree.
class CXmlReader {
public:
    // Elements nested deeper than this, or beyond this many in all, end the parse as if the file
    // ended there.
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxElements = 1 << 22;
    static constexpr size_t kPackAbove = 64 * 1024;

    // Builds the tree from the stream's next "<" if the stream is open for reading.
    explicit CXmlReader(CByteStream& file);
    CXmlReader(const CXmlReader&) = delete;
    CXmlReader& operator=(const CXmlReader&) = delete;

    void OpenElement(std::string_view name) { OpenList(name); }
    // Enters the element; its number of child elements, or 0 when it is missing. Every open is
    // matched by one CloseElement, found or not.
    int OpenList(std::string_view name);
    void CloseElement(std::string_view name = {});  // the name is not compared

    int32_t ReadInt(std::string_view name, int32_t def);  // out-of-range values clamp to 32 bits
    double ReadDouble(std::string_view name, double def);
    WString ReadWString(std::string_view name, const WString& def);  // character references decoded
    // A path written by WritePath, back in the program's form (the UTF-8 bytes of the name); empty
    // when missing. The program writes full paths; a relative one (a file written by hand or by
    // another tool) is taken from the folder of the reference base, when there is one.
    WString ReadPath(std::string_view name);
    // The full path of the file being read, which relative paths in it are taken from.
    void SetReferenceBase(const WString& path) { base = path; }
    GUID ReadGuid(std::string_view name);                              // zero when missing
    std::vector<uint8_t> ReadByteBlock(std::string_view name);         // empty when missing
    std::vector<int16_t> ReadShortBlock(std::string_view name);
    std::vector<int32_t> ReadIntBlock(std::string_view name);

    const CXmlElement& Root() const { return root; }

private:
    void Parse();
    CXmlElement* TakeChild(CXmlElement& parent, std::string_view name, size_t* index);
    static void PackLargeContent(CXmlElement& e);
    const std::string* TakeValue(std::string_view name);

    CByteStream& file;
    CXmlElement root;
    std::vector<int32_t> path;  // per opened element below the root: its index, or -1 when missing
    CXmlElement* current = nullptr;
    WString base;
};

// Content conversions, as the Read operations apply them.
int32_t XmlIntValue(std::string_view content);
double XmlDoubleValue(std::string_view content);
GUID XmlGuidValue(std::string_view content);  // digits 0-9 and A-F; every other byte is skipped
std::vector<uint8_t> XmlBase64Value(std::string_view content);
// Decodes &lt; &gt; &amp; &quot; &apos; &#N; and &#xN;; anything else stays as it is.
WString UnescapeXmlText(const WString& text);
