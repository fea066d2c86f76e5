// Conversions between 16-bit text, 8-bit text and UTF-8.
#include "io/wstring.h"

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
    auto isContinuation = [](uint8_t b) { return (b & 0xC0) == 0x80; };
    while (i < count) {
        uint8_t c = bytes[i++];
        char16_t ch = 0;
        if (c < 0x80) {
            ch = c;
        } else if ((c & 0xE0) == 0xC0) {
            if (i >= count)
                break;  // the array ends inside the sequence
            uint8_t b1 = bytes[i++];
            if (isContinuation(b1))
                ch = char16_t(((c & 0x1F) << 6) | (b1 & 0x3F));
        } else if ((c & 0xF0) == 0xE0) {
            if (i >= count)
                break;
            uint8_t b1 = bytes[i++];
            if (isContinuation(b1)) {
                if (i >= count)
                    break;
                uint8_t b2 = bytes[i++];
                if (isContinuation(b2))
                    ch = char16_t(((c & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
            }
        }
        // A stray continuation byte and lead bytes of four bytes and more give 0.
        w.push_back(ch);
    }
    return w;
}

WString Utf8ToWide(std::string_view bytes)
{
    return Utf8ToWide(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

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

WString ToUpper(const WString& w)
{
    WString r = w;
    for (char16_t& u : r)
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - u'a' + u'A');
    return r;
}
