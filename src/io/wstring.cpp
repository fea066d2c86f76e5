// Conversions between 16-bit text, 8-bit text and UTF-8.
#include "io/wstring.h"

// Converts text between bytes and 16-bit code units in three ways: by value, in the stored UTF-8
// form and in the character form. Widen and Narrow map one byte to one unit. Utf8ToWide and
// WideToUtf8 treat each unit alone, so a surrogate pair takes six bytes. DecodeUtf8 and EncodeUtf8
// work on characters through NextUtf8, AppendUtf16 and AppendUtf8, so the same pair takes four.
// Text written in one form has to be read back in the same one.
WString Widen(std::string_view s)
{
    WString w;
    w.reserve(s.size());
    for (char c : s)
        w.push_back(char16_t(uint8_t(c)));
    return w;
}

std::string Narrow(const WString& w)
{
    std::string s;
    s.reserve(w.size());
    for (char16_t u : w)
        if (u < 0x100)
            s.push_back(char(uint8_t(u)));
    return s;
}

WString Utf8ToWide(const uint8_t* bytes, size_t count)
{
    WString w;
    size_t i = 0;
    auto next = [&]() -> int { return i < count ? bytes[i++] : -1; };
    // The array may end inside a sequence: what was begun is dropped.
    for (int32_t u; (u = NextStoredUnit(next)) >= 0;)
        w.push_back(char16_t(u));
    return w;
}

WString Utf8ToWide(std::string_view bytes)
{
    return Utf8ToWide(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Units above 0x7FF take three bytes, surrogates included: 0x20AC gives E2 82 AC.
std::string WideToUtf8(const WString& w)
{
    std::string s;
    s.reserve(w.size());
    for (char16_t u : w) {
        if (u <= 0x7F) {
            s.push_back(char(u));
        } else if (u <= 0x7FF) {
            s.push_back(char(0xC0 | (u >> 6)));
            s.push_back(char(0x80 | (u & 0x3F)));
        } else {
            s.push_back(char(0xE0 | (u >> 12)));
            s.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            s.push_back(char(0x80 | (u & 0x3F)));
        }
    }
    return s;
}

// The caller guarantees i < bytes.size(), since the lead byte is read unchecked. i moves only once
// the whole sequence has passed its tests.
int32_t NextUtf8(std::string_view bytes, size_t& i)
{
    const uint8_t lead = uint8_t(bytes[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t c = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    // The last byte wanted is bytes[i + extra], so that index itself must lie inside the text.
    if (i + size_t(extra) >= bytes.size())
        return -1;
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = uint8_t(bytes[i + size_t(k)]);
        if ((b & 0xC0) != 0x80)
            return -1;
        c = c << 6 | (b & 0x3F);
    }
    // Rejects overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach.
    if (c < least || c > 0x10FFFF)
        return -1;
    i += size_t(extra) + 1;
    return int32_t(c);
}

void AppendUtf8(std::string& s, char32_t c)
{
    if (c < 0x80) {
        s.push_back(char(c));
    } else if (c < 0x800) {
        s.push_back(char(0xC0 | (c >> 6)));
        s.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(char(0xE0 | (c >> 12)));
        s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(char(0x80 | (c & 0x3F)));
    } else {
        s.push_back(char(0xF0 | (c >> 18)));
        s.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(char(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(WString& w, char32_t c)
{
    if (c < 0x10000) {
        w.push_back(char16_t(c));
        return;
    }
    // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
    // DE00.
    c -= 0x10000;
    w.push_back(char16_t(0xD800 + (c >> 10)));
    w.push_back(char16_t(0xDC00 + (c & 0x3FF)));
}

WString DecodeUtf8(std::string_view bytes)
{
    WString w;
    w.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const int32_t c = NextUtf8(bytes, i);
        // NextUtf8 left i in place on failure, so the byte is stepped over here; without that the
        // loop would not end.
        if (c >= 0)
            AppendUtf16(w, char32_t(c));
        else
            w.push_back(char16_t(uint8_t(bytes[i++])));
    }
    return w;
}

std::string EncodeUtf8(const WString& w)
{
    std::string s;
    s.reserve(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        char32_t c = w[i];
        // The bound on i + 1 keeps a high surrogate at the end of the text from looking past it.
        // ++i consumes the low half.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (w[++i] - 0xDC00);
        AppendUtf8(s, c);
    }
    return s;
}

WString ToUpper(const WString& w)
{
    WString r = w;
    for (char16_t& u : r)
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - u'a' + u'A');
    return r;
}
