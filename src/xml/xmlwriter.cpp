// CXmlWriter: writes the program's own XML, one element per value, byte for byte as it is read back.
#include "xml/xmlwriter.h"

#include <charconv>
#include <vector>

#include "io/filenames.h"

namespace {

// Spells values as text and sends them straight to the one stream the writer refers to, so calls
// must come in document order. Single values go out as start tag, content and end tag on the same
// line, with text escaped on the way. The integer arrays are first laid out as little-endian
// bytes, then share one Base64 path with the byte arrays. That path encodes into a fixed buffer
// and hands it to the stream whenever it is full.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kGroupsPerLine = 18;  // 72 characters

// The view points into the caller's buffer, so it must be used before that buffer is reused or
// goes out of scope. 24 characters hold any 64-bit value with its sign.
template <class Int> std::string_view DecimalText(char (&buffer)[24], Int value)
{
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, size_t(end - buffer)};
}

template <class Text> bool NeedsEscape(const Text& text)
{
    for (auto c : text)
        if (c == '<' || c == '&')
            return true;
    return false;
}

// One pass over the input, so the "&" of a replacement is not escaped again: a<b&c becomes
// a&lt;b&amp;c. Replacements are appended as single characters because a narrow literal would not
// fit a wide Text.
template <class Text> Text Escaped(const Text& text)
{
    Text out;
    out.reserve(text.size() + 8);
    for (auto c : text) {
        if (c == '<')
            out.append({'&', 'l', 't', ';'});
        else if (c == '&')
            out.append({'&', 'a', 'm', 'p', ';'});
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

std::string XmlDoubleText(double value)
{
    // to_chars with a precision spells numbers as the C locale's %.6g does, whatever the locale.
    char buffer[40];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
    return std::string(buffer, end);
}

std::string GuidText(const GUID& g)
{
    std::string s;
    s.reserve(36);
    // Highest digit first, with leading zeros kept: hex(0x1F, 4) shifts by 12, 8, 4 and 0 and
    // gives 001F. The first three fields are thus spelled by value, not by their byte order in
    // memory.
    auto hex = [&](uint32_t v, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            s.push_back(kHexDigits[(v >> shift) & 15]);
    };
    hex(g.Data1, 8);
    s.push_back('-');
    hex(g.Data2, 4);
    s.push_back('-');
    hex(g.Data3, 4);
    s.push_back('-');
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            s.push_back('-');
        hex(g.Data4[i], 2);
    }
    return s;
}

std::string EscapeXmlText(std::string_view bytes)
{
    // A view cannot be appended to, so Escaped gets a string of its own.
    return NeedsEscape(bytes) ? Escaped(std::string(bytes)) : std::string(bytes);
}

WString EscapeXmlText(const WString& text)
{
    return NeedsEscape(text) ? Escaped(text) : text;
}

void CXmlWriter::StartTag(std::string_view name)
{
    file.PutByte('<');
    WriteBytes(file, name);
    file.PutByte('>');
}

// Ends no line, so single values follow one another on the same line until EndElement or a block
// breaks it.
void CXmlWriter::EndTag(std::string_view name)
{
    WriteBytes(file, "</");
    WriteBytes(file, name);
    file.PutByte('>');
}

void CXmlWriter::BeginElement(std::string_view name)
{
    StartTag(name);
}

void CXmlWriter::BeginList(std::string_view name, int count)
{
    char buffer[24];
    file.PutByte('<');
    WriteBytes(file, name);
    WriteBytes(file, " Count=\"");
    WriteBytes(file, DecimalText(buffer, count));
    WriteBytes(file, "\">");
}

void CXmlWriter::EndElement(std::string_view name)
{
    EndTag(name);
    WriteBytes(file, "\r\n");
}

void CXmlWriter::WriteInt(std::string_view name, int32_t value)
{
    char buffer[24];
    StartTag(name);
    WriteBytes(file, DecimalText(buffer, value));
    EndTag(name);
}

void CXmlWriter::WriteDouble(std::string_view name, double value)
{
    StartTag(name);
    WriteBytes(file, XmlDoubleText(value));
    EndTag(name);
}

void CXmlWriter::WriteString(std::string_view name, std::string_view s)
{
    StartTag(name);
    if (NeedsEscape(s))
        WriteBytes(file, Escaped(std::string(s)));
    else
        WriteBytes(file, s);
    EndTag(name);
}

void CXmlWriter::WriteWString(std::string_view name, const WString& s)
{
    StartTag(name);
    if (NeedsEscape(s))
        WriteUtf8(file, Escaped(s));
    else
        WriteUtf8(file, s);
    EndTag(name);
}

void CXmlWriter::WritePath(std::string_view name, const WString& path)
{
    // Goes through WriteString so that a "&" in the encoded path is escaped too.
    WriteString(name, EncodeReference(path));
}

void CXmlWriter::WriteGuid(std::string_view name, const GUID& g)
{
    StartTag(name);
    WriteBytes(file, GuidText(g));
    EndTag(name);
}

void CXmlWriter::Base64(const uint8_t* data, size_t count)
{
    // Whole lines are encoded into memory and written as blocks: a block of cells is tens of
    // megabytes, too many for a call a character.
    constexpr size_t kLineBytes = 3 * kGroupsPerLine;      // input bytes of one full line
    constexpr size_t kLineChars = 4 * kGroupsPerLine + 2;  // its characters and the line end
    // 512 lines of 74 characters, 37,888 in all, from 27,648 input bytes.
    constexpr size_t kLinesPerBlock = 512;
    char text[kLinesPerBlock * kLineChars];
    size_t used = 0;
    auto flush = [&] {
        file.WriteBlock(reinterpret_cast<const uint8_t*>(text), int(used));
        used = 0;
    };
    // Splits 24 bits into four 6-bit indexes: the bytes 77, 97, 110 give 19, 22, 5, 46, which is
    // "TWFu".
    auto group = [&](unsigned b0, unsigned b1, unsigned b2) {
        char* t = text + used;
        t[0] = kBase64Alphabet[b0 >> 2];
        t[1] = kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        t[2] = kBase64Alphabet[((b1 & 15) << 2) | (b2 >> 6)];
        t[3] = kBase64Alphabet[b2 & 63];
        used += 4;
    };
    size_t i = 0;
    for (; i + kLineBytes <= count; i += kLineBytes) {
        for (size_t k = i; k < i + kLineBytes; k += 3)
            group(data[k], data[k + 1], data[k + 2]);
        text[used++] = '\r';
        text[used++] = '\n';
        // Keeps room for one more full line at all times. The tail after the loop relies on it: at
        // most 53 bytes are left, which make 18 groups or 72 characters.
        if (used + kLineChars > sizeof text)
            flush();
    }
    // The last, shorter line without a line end, then the padding.
    for (; i + 3 <= count; i += 3)
        group(data[i], data[i + 1], data[i + 2]);
    // The missing bytes count as zero and the characters made only of them become padding: 77
    // alone gives "TQ==", 77 and 97 give "TWE=".
    if (count - i == 1) {
        group(data[i], 0, 0);
        text[used - 2] = '=';
        text[used - 1] = '=';
    } else if (count - i == 2) {
        group(data[i], data[i + 1], 0);
        text[used - 1] = '=';
    }
    flush();
}

void CXmlWriter::Block(std::string_view name, const uint8_t* data, size_t count)
{
    WriteBytes(file, "\r\n");
    StartTag(name);
    Base64(data, count);
    EndTag(name);
}

void CXmlWriter::WriteByteBlock(std::string_view name, int count, const uint8_t* data)
{
    // A negative count must not reach size_t, where it would become huge. Like null data, it gives
    // an empty element.
    Block(name, data, count > 0 && data ? size_t(count) : 0);
}

void CXmlWriter::WriteShortBlock(std::string_view name, int count, const int16_t* data)
{
    std::vector<uint8_t> bytes;
    if (count > 0 && data) {
        bytes.reserve(size_t(count) * 2);
        for (int i = 0; i < count; ++i) {
            // Shifts on the unsigned value give the same file whatever the machine's byte order:
            // -2 is 0xFFFE and is stored as FE FF.
            uint16_t v = uint16_t(data[i]);
            bytes.push_back(uint8_t(v));
            bytes.push_back(uint8_t(v >> 8));
        }
    }
    Block(name, bytes.data(), bytes.size());
}

void CXmlWriter::WriteIntBlock(std::string_view name, int count, const int32_t* data)
{
    std::vector<uint8_t> bytes;
    if (count > 0 && data) {
        // Widened before multiplying, since count * 4 could overflow an int.
        bytes.resize(size_t(count) * 4);
        uint8_t* out = bytes.data();
        for (int i = 0; i < count; ++i, out += 4) {
            const uint32_t v = uint32_t(data[i]);
            out[0] = uint8_t(v);
            out[1] = uint8_t(v >> 8);
            out[2] = uint8_t(v >> 16);
            out[3] = uint8_t(v >> 24);
        }
    }
    Block(name, bytes.data(), bytes.size());
}
