// CXmlReader: parses one root element into a tree and hands out its values by name.
#include "xml/xmlreader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "io/filenames.h"
#include "io/filepath.h"

namespace {

// Whitespace as a token's stop or skip set; the single-byte test below also takes form feed.
constexpr std::string_view kTokenSpaces = " \t\v\r\n";
constexpr std::string_view kNameStops = "> \t\v\r\n";

bool IsSpaceByte(int c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The bytes a block's text is made of: base64's characters, its padding and line ends.
constexpr std::array<bool, 256> kBlockBytes = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                       c == '/' || c == '=' || c == '\r' || c == '\n';
    return t;
}();

char16_t Upper(char16_t c)
{
    return c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c;
}

bool SameName(const WString& name, const WString& upperKey)
{
    if (name.size() != upperKey.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (Upper(name[i]) != upperKey[i])
            return false;
    return true;
}

WString UpperKey(std::string_view name)
{
    WString key;
    key.reserve(name.size());
    for (char c : name)
        key.push_back(Upper(char16_t(uint8_t(c))));
    return key;
}

// The start tag from the byte after "<": its name, then attributes, which are passed over. False
// when the tag is cut off (end of data, a NUL or a malformed sequence): the element then stays
// without content and its parent goes on.
bool ParseStartTag(CByteStream& in, CXmlElement& e, int c)
{
    while (IsSpaceByte(c))
        c = in.GetByte();
    if (c < 0)
        return false;
    int last = 0;
    e.name = WString(1, char16_t(c)) + ReadUtf8Token(in, kNameStops, {}, &last);
    c = last;
    if (c == 0)
        return false;
    while (c != '>') {
        ReadUtf8Token(in, ">=", kTokenSpaces, &last);
        c = last;
        if (c == 0)
            return false;
        if (c != '=')
            continue;
        int b = in.GetByte();
        while (IsSpaceByte(b))
            b = in.GetByte();
        if (b == '"') {
            ReadUtf8Token(in, "\"", {}, &last);
            c = in.GetByte();
            if (c < 0)
                return false;
        } else {
            // An unquoted value runs from that byte to the next ">" or whitespace.
            ReadUtf8Token(in, kNameStops, {}, &last);
            c = last;
            if (c == 0)
                return false;
        }
    }
    return true;
}

int HexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character a reference between "&" and ";" names, or -1 when it names none.
int32_t ReferenceValue(std::u16string_view ref)
{
    if (ref == u"lt") return '<';
    if (ref == u"gt") return '>';
    if (ref == u"amp") return '&';
    if (ref == u"quot") return '"';
    if (ref == u"apos") return '\'';
    if (ref.size() < 2 || ref[0] != '#')
        return -1;
    int base = 10;
    ref.remove_prefix(1);
    if (ref[0] == 'x') {
        base = 16;
        ref.remove_prefix(1);
    }
    if (ref.empty())
        return -1;
    int32_t value = 0;
    for (char16_t c : ref) {
        int digit = HexValue(c);
        if (digit < 0 || digit >= base)
            return -1;
        value = value * base + digit;
        if (value > 0x10FFFF)
            return -1;
    }
    return value == 0 ? -1 : value;
}

// Adds c and the bytes after it up to a "<" or the end of the data to content; gives the byte
// that ended it. Bytes go into a small buffer first, so that the string grows a run at a time.
template <class Stream>
int ReadContent(Stream& in, std::string& content, int c)
{
    char run[4096];
    size_t n = 0;
    while (c >= 0 && c != '<') {
        run[n++] = char(c);
        if (n == sizeof run) {
            content.append(run, n);
            n = 0;
        }
        c = in.GetByte();
    }
    content.append(run, n);
    return c;
}

// A file finds the "<" in its buffer itself.
template <>
int ReadContent(CBinaryFile& in, std::string& content, int c)
{
    if (c < 0 || c == '<')
        return c;
    content.push_back(char(c));
    return in.ReadUntil('<', content);
}

}  // namespace

CXmlReader::CXmlReader(CByteStream& file) : file(file)
{
    if (file.IsReadable())
        Parse();
}

// Iterative, with the open elements on a stack of their own, so that no nesting reaches the
// machine stack; limits on depth and count end the parse as the end of the data would.
void CXmlReader::Parse()
{
    int c;
    do
        c = file.GetByte();
    while (c >= 0 && c != '<');
    if (c < 0)
        return;
    c = file.GetByte();
    if (c < 0 || !ParseStartTag(file, root, c))
        return;
    std::vector<CXmlElement*> open{&root};
    int elements = 1;
    c = file.GetByte();
    // Content is most of a file's bytes (its blocks): read through the file's own inline bytes
    // when the stream is one.
    CBinaryFile* binary = dynamic_cast<CBinaryFile*>(&file);
    while (c >= 0) {
        CXmlElement& e = *open.back();
        if (c != '<') {
            c = binary ? ReadContent(*binary, e.content, c) : ReadContent(file, e.content, c);
            if (e.packed || e.content.size() > kPackAbove)
                PackLargeContent(e);
            continue;
        }
        c = file.GetByte();
        if (c == '/') {
            ReadUtf8Token(file, ">", kTokenSpaces);  // the end tag's name is not compared
            open.pop_back();
            if (open.empty())
                return;  // what follows the root is left unread
        } else {
            if (open.size() >= size_t(kMaxDepth) || elements >= kMaxElements)
                return;
            CXmlElement& child = e.children.emplace_back();
            ++elements;
            if (ParseStartTag(file, child, c))
                open.push_back(&child);
        }
        c = file.GetByte();
    }
}

void CXmlReader::PackLargeContent(CXmlElement& e)
{
    if (!e.packed) {
        e.packed = std::make_unique<CPackedText>();
        e.packed->bits.reserve(e.content.size() / 4 * 3 + 3);
    }
    if (!e.packed->Feed(e.content)) {
        // A byte no block holds: the content is text, and stays text from here on.
        e.content = e.packed->Text() + e.content;
        e.packed.reset();
        return;
    }
    std::string().swap(e.content);
}

CXmlElement* CXmlReader::TakeChild(CXmlElement& parent, std::string_view name, size_t* index)
{
    WString key = UpperKey(name);
    size_t* from = nullptr;
    for (auto& cursor : parent.cursors)
        if (cursor.first == key) {
            from = &cursor.second;
            break;
        }
    if (!from)
        from = &parent.cursors.emplace_back(key, 0).second;
    for (size_t i = *from; i < parent.children.size(); ++i) {
        CXmlElement& child = parent.children[i];
        if (!child.read && SameName(child.name, key)) {
            child.read = true;
            *from = i + 1;
            if (index)
                *index = i;
            return &child;
        }
    }
    *from = parent.children.size();
    return nullptr;
}

const std::string* CXmlReader::TakeValue(std::string_view name)
{
    if (!current)
        return nullptr;
    CXmlElement* e = TakeChild(*current, name, nullptr);
    if (!e)
        return nullptr;
    if (e->packed) {
        e->content = e->packed->Text();
        e->packed.reset();
    }
    return &e->content;
}

int CXmlReader::OpenList(std::string_view name)
{
    if (current) {
        size_t index = 0;
        if (CXmlElement* child = TakeChild(*current, name, &index)) {
            path.push_back(int32_t(index));
            current = child;
            return int(child->children.size());
        }
        path.push_back(-1);
        current = nullptr;
        return 0;
    }
    if (!path.empty()) {  // inside an element that was not found
        path.push_back(-1);
        return 0;
    }
    if (!root.read && SameName(root.name, UpperKey(name))) {
        root.read = true;
        current = &root;
        return int(root.children.size());
    }
    return 0;
}

void CXmlReader::CloseElement(std::string_view)
{
    if (path.empty())
        return;
    path.pop_back();
    if (path.empty()) {
        current = &root;
    } else if (path.back() < 0) {
        current = nullptr;
    } else {
        CXmlElement* e = &root;
        for (int32_t i : path)
            e = &e->children[size_t(i)];
        current = e;
    }
}

int32_t CXmlReader::ReadInt(std::string_view name, int32_t def)
{
    const std::string* content = TakeValue(name);
    return content ? XmlIntValue(*content) : def;
}

double CXmlReader::ReadDouble(std::string_view name, double def)
{
    const std::string* content = TakeValue(name);
    return content ? XmlDoubleValue(*content) : def;
}

WString CXmlReader::ReadWString(std::string_view name, const WString& def)
{
    const std::string* content = TakeValue(name);
    return content ? UnescapeXmlText(Utf8ToWide(*content)) : def;
}

WString CXmlReader::ReadPath(std::string_view name)
{
    // The text is characters; the path is the bytes of their UTF-8.
    const WString path = Widen(EncodeReference(ReadWString(name, WString())));
    return base.empty() ? path : FromFolderOf(base, path);
}

GUID CXmlReader::ReadGuid(std::string_view name)
{
    const std::string* content = TakeValue(name);
    return content ? XmlGuidValue(*content) : GUID{};
}

std::vector<uint8_t> CXmlReader::ReadByteBlock(std::string_view name)
{
    CXmlElement* e = current ? TakeChild(*current, name, nullptr) : nullptr;
    if (!e)
        return {};
    if (!e->packed)
        return XmlBase64Value(e->content);
    // Taken once: the bytes leave the tree, which holds no second copy of them.
    std::vector<uint8_t> bytes = e->packed->TakeBytes();
    e->packed.reset();
    return bytes;
}

std::vector<int16_t> CXmlReader::ReadShortBlock(std::string_view name)
{
    std::vector<uint8_t> bytes = ReadByteBlock(name);
    std::vector<int16_t> values(bytes.size() / 2);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int16_t(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return values;
}

std::vector<int32_t> CXmlReader::ReadIntBlock(std::string_view name)
{
    std::vector<uint8_t> bytes = ReadByteBlock(name);
    std::vector<int32_t> values(bytes.size() / 4);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint8_t* b = &bytes[4 * i];
        values[i] = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
    }
    return values;
}

int32_t XmlIntValue(std::string_view content)
{
    size_t i = 0;
    while (i < content.size() && IsSpaceByte(uint8_t(content[i])))
        ++i;
    bool negative = false;
    if (i < content.size() && (content[i] == '+' || content[i] == '-'))
        negative = content[i++] == '-';
    // Past 2^31 the value is pinned, so that no digit count can overflow.
    constexpr int64_t kLimit = int64_t(1) << 31;
    int64_t magnitude = 0;
    for (; i < content.size() && content[i] >= '0' && content[i] <= '9'; ++i)
        magnitude = std::min(kLimit, magnitude * 10 + (content[i] - '0'));
    if (negative)
        return int32_t(-magnitude);
    return int32_t(std::min(magnitude, kLimit - 1));
}

double XmlDoubleValue(std::string_view content)
{
    size_t i = 0, n = content.size();
    auto digitAt = [&](size_t k) { return k < n && content[k] >= '0' && content[k] <= '9'; };
    while (i < n && IsSpaceByte(uint8_t(content[i])))
        ++i;
    if (i < n && content[i] == '+')
        ++i;  // from_chars takes "-" but not "+"
    size_t start = i;
    if (i < n && content[i] == '-')
        ++i;
    bool digits = false;
    while (digitAt(i))
        ++i, digits = true;
    if (i < n && content[i] == '.') {
        ++i;
        while (digitAt(i))
            ++i, digits = true;
    }
    if (!digits)
        return 0;
    if (i < n && (content[i] == 'e' || content[i] == 'E')) {
        size_t k = i + 1;
        if (k < n && (content[k] == '+' || content[k] == '-'))
            ++k;
        if (digitAt(k)) {
            while (digitAt(k))
                ++k;
            i = k;
        }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(content.data() + start, content.data() + i, value, std::chars_format::general);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too large gives the largest finite value, too small zero, each with its sign.
        bool negative = content[start] == '-';
        size_t e = content.find_first_of("eE", start);
        bool large = e < i && content[e + 1] != '-';
        double magnitude = large ? std::numeric_limits<double>::max() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    return ec == std::errc() ? value : 0;
}

GUID XmlGuidValue(std::string_view content)
{
    GUID g;
    int count = 0;
    for (char ch : content) {
        int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
        if (digit < 0)
            continue;
        if (count < 8)
            g.Data1 = (g.Data1 << 4) | uint32_t(digit);
        else if (count < 12)
            g.Data2 = uint16_t((g.Data2 << 4) | digit);
        else if (count < 16)
            g.Data3 = uint16_t((g.Data3 << 4) | digit);
        else if (count < 32)
            g.Data4[(count - 16) / 2] = uint8_t((g.Data4[(count - 16) / 2] << 4) | digit);
        else
            break;
        ++count;
    }
    return g;
}

namespace {

// What each byte means in base64 text: its six bits, -1 for a byte passed over (line ends and
// anything else), -2 for the end ("=" padding, or "<" of a tag).
constexpr std::array<int8_t, 256> kBase64Values = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 26; ++i) {
        t[size_t('A' + i)] = int8_t(i);
        t[size_t('a' + i)] = int8_t(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        t[size_t('0' + i)] = int8_t(52 + i);
    t[size_t('+')] = 62;
    t[size_t('/')] = 63;
    t[size_t('=')] = -2;
    t[size_t('<')] = -2;
    return t;
}();

}  // namespace

void CBase64Decoder::Feed(std::string_view text)
{
    if (ended || text.empty())
        return;
    // Every four characters give at most three bytes.
    size_t n = bytes.size();
    bytes.resize(n + text.size() / 4 * 3 + 3);
    uint8_t* out = bytes.data();
    for (char ch : text) {
        const int v = kBase64Values[uint8_t(ch)];
        if (v < 0) {
            if (v == -2) {
                ended = true;
                break;
            }
            continue;
        }
        bits = ((bits << 6) | uint32_t(v)) & 0xFFFFFF;
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out[n++] = uint8_t(bits >> pending);
        }
    }
    bytes.resize(n);
}

namespace {

// The kinds of CPackedText::others, in their three low bits.
enum : uint32_t { kOtherCrLf, kOtherLf, kOtherCr, kOtherEquals, kOtherNone };
constexpr uint32_t kMostBetweenOthers = (1u << 29) - 1;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

bool CPackedText::Feed(std::string_view text)
{
    for (char ch : text)
        if (!kBlockBytes[uint8_t(ch)])
            return false;
    // Every four characters give at most three bytes.
    size_t n = bits.size();
    bits.resize(n + text.size() / 4 * 3 + 3);
    uint8_t* out = bits.data();
    auto other = [&](uint32_t kind) {
        while (since > kMostBetweenOthers) {
            Note(kMostBetweenOthers << 3 | kOtherNone);
            since -= kMostBetweenOthers;
        }
        // A line end split between two pieces of content is still one "\r\n".
        if (kind == kOtherLf && since == 0 && !others.empty() && (others.back() & 7) == kOtherCr) {
            const uint32_t cr = uint32_t(others.back());
            if (others.back() >> 32 > 1)
                others.back() -= uint64_t(1) << 32;
            else
                others.pop_back();
            Note((cr & ~7u) | kOtherCrLf);
        } else {
            Note(uint32_t(since) << 3 | kind);
        }
        since = 0;
    };
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        // A run of characters, the bulk of a block, in a loop of its own.
        const size_t from = i;
        for (int v; i < size && (v = kBase64Values[uint8_t(text[i])]) >= 0; ++i) {
            tail = (tail << 6) | uint32_t(v);
            tailBits += 6;
            if (tailBits >= 8) {
                tailBits -= 8;
                out[n++] = uint8_t(tail >> tailBits);
            }
        }
        count += i - from;
        since += i - from;
        if (i == size)
            break;
        const char ch = text[i++];
        if (ch == '\r' && i < size && text[i] == '\n') {
            other(kOtherCrLf);
            ++i;
        } else if (ch == '=') {
            beforeEnd = std::min(beforeEnd, count);
            other(kOtherEquals);
        } else {
            other(ch == '\n' ? kOtherLf : kOtherCr);
        }
    }
    bits.resize(n);
    return true;
}

void CPackedText::Note(uint32_t other)
{
    // Lines of one length, as a writer makes them, are one entry.
    if (!others.empty() && uint32_t(others.back()) == other && others.back() >> 32 < UINT32_MAX)
        others.back() += uint64_t(1) << 32;
    else
        others.push_back(uint64_t(1) << 32 | other);
}

std::string CPackedText::Text() const
{
    std::string text;
    text.reserve(count + 1024);
    // Six bits at a time through a window of two bytes, the last whole byte followed by the tail.
    auto byteAt = [&](uint64_t k) -> uint32_t {
        if (k < bits.size())
            return bits[k];
        return k == bits.size() && tailBits > 0 ? (tail << (8 - tailBits)) & 0xFF : 0;
    };
    uint64_t next = 0;
    auto put = [&](uint64_t n) {
        for (uint64_t end = next + n; next < end; ++next) {
            const uint64_t bit = next * 6;
            const uint32_t window = byteAt(bit / 8) << 8 | byteAt(bit / 8 + 1);
            text.push_back(kAlphabet[(window >> (10 - bit % 8)) & 63]);
        }
    };
    static constexpr std::string_view kOtherText[] = {"\r\n", "\n", "\r", "=", ""};
    for (uint64_t o : others)
        for (uint32_t k = 0; k < uint32_t(o >> 32); ++k) {
            put(uint32_t(o) >> 3);
            text += kOtherText[o & 7];
        }
    put(count - next);
    return text;
}

std::vector<uint8_t> CPackedText::TakeBytes()
{
    // Every whole byte is in bits; "=" cuts them where a decoder stops.
    std::vector<uint8_t> bytes = std::move(bits);
    bytes.resize(size_t(std::min<uint64_t>(bytes.size(), std::min(count, beforeEnd) * 6 / 8)));
    return bytes;
}

std::vector<uint8_t> XmlBase64Value(std::string_view content)
{
    CBase64Decoder decoder;
    decoder.Feed(content);
    return std::move(decoder.bytes);
}

WString UnescapeXmlText(const WString& text)
{
    size_t amp = text.find(u'&');
    if (amp == WString::npos)
        return text;
    constexpr size_t kLongestReference = 10;  // "#x10FFFF" with room to spare
    WString out(text, 0, amp);
    for (size_t i = amp; i < text.size();) {
        if (text[i] == '&') {
            size_t semi = i + 1;
            while (semi < text.size() && semi - i - 1 <= kLongestReference && text[semi] != ';')
                ++semi;
            if (semi < text.size() && text[semi] == ';') {
                const int32_t value = ReferenceValue(std::u16string_view(text).substr(i + 1, semi - i - 1));
                if (value >= 0) {
                    AppendUtf16(out, char32_t(value));
                    i = semi + 1;
                    continue;
                }
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}
