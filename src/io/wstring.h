// Text as 16-bit code units, and its conversions to 8-bit text and UTF-8.
//
// Two UTF-8 forms: the stored form (Utf8ToWide, WideToUtf8) takes each code unit alone, as the
// files the program writes hold text; the character form (DecodeUtf8, EncodeUtf8) joins a
// surrogate pair into one character, as the window system's and the file system's text is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using WString = std::u16string;

// Each byte becomes the code unit of the same value (0..255).
WString Widen(std::string_view s);
// Each code unit below 256 becomes one byte; the others are left out.
std::string Narrow(const WString& w);
// One code unit of the stored form read through next() (a byte 0..255, or -1 at the end of the
// data): 0 for a malformed sequence (a stray continuation byte, a lead of four bytes or more, a
// lead not followed by a continuation, which is consumed with it), -1 when the data ends before or
// inside the sequence.
template <class NextByte>
int32_t NextStoredUnit(NextByte&& next)
{
    auto isContinuation = [](int b) { return (b & 0xC0) == 0x80; };
    const int c = next();
    if (c < 0x80)
        return c;
    if ((c & 0xE0) == 0xC0) {
        const int b1 = next();
        if (b1 < 0)
            return -1;
        return isContinuation(b1) ? ((c & 0x1F) << 6) | (b1 & 0x3F) : 0;
    }
    if ((c & 0xF0) == 0xE0) {
        const int b1 = next();
        if (b1 < 0)
            return -1;
        if (!isContinuation(b1))
            return 0;
        const int b2 = next();
        if (b2 < 0)
            return -1;
        return isContinuation(b2) ? ((c & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F) : 0;
    }
    return 0;
}

// Decodes UTF-8 up to three bytes a character; malformed sequences give code unit 0.
WString Utf8ToWide(const uint8_t* bytes, size_t count);
WString Utf8ToWide(std::string_view bytes);
// Encodes each code unit alone, as WriteUtf8 does.
std::string WideToUtf8(const WString& w);

// The character whose UTF-8 sequence starts at bytes[i], advancing i past it; -1, with i unchanged,
// when no valid sequence starts there (a sequence cut short, an overlong form, a value past
// U+10FFFF). The three-byte forms of surrogates are decoded, as EncodeUtf8 writes lone ones.
int32_t NextUtf8(std::string_view bytes, size_t& i);
// Appends the UTF-8 bytes of one character.
void AppendUtf8(std::string& s, char32_t c);
// Appends one character as code units: a surrogate pair above U+FFFF.
void AppendUtf16(WString& w, char32_t c);
// UTF-8 text as code units; a byte that starts no valid sequence keeps its value, as 8-bit text
// would, and the bytes after it are read again.
WString DecodeUtf8(std::string_view bytes);
// Code units as UTF-8 characters: a surrogate pair becomes one four-byte sequence, a lone
// surrogate its own three bytes, so that DecodeUtf8 gives every code unit back.
std::string EncodeUtf8(const WString& w);

// a..z to A..Z; every other code unit unchanged.
WString ToUpper(const WString& w);
