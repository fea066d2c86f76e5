// Text as 16-bit code units, and its conversions to 8-bit text and UTF-8.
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
// Decodes UTF-8 up to three bytes a character; malformed sequences give code unit 0.
WString Utf8ToWide(const uint8_t* bytes, size_t count);
WString Utf8ToWide(std::string_view bytes);
// Encodes each code unit alone, as WriteUtf8 does.
std::string WideToUtf8(const WString& w);
// a..z to A..Z; every other code unit unchanged.
WString ToUpper(const WString& w);
