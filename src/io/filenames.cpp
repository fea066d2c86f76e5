// Stored references and case-blind name comparison over Unicode.
#include "io/filenames.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

struct FoldRun {
    char32_t first, last;
    int32_t delta;
    int32_t stride;
};

constexpr FoldRun kFoldRuns[] = {
#include "io/casefold.inc"
};

char32_t Fold(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // The last run that starts at or before c.
    auto it = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                               [](char32_t v, const FoldRun& r) { return v < r.first; });
    if (it == std::begin(kFoldRuns))
        return c;
    const FoldRun& r = *--it;
    if (c > r.last || (c - r.first) % char32_t(r.stride) != 0)
        return c;
    return char32_t(int64_t(c) + r.delta);
}


// The character that starts at s[i], advancing i; -1 when the bytes there are not UTF-8 (no
// overlong forms, no surrogates, nothing above U+10FFFF).
int32_t NextUtf8(std::string_view s, size_t& i)
{
    const uint8_t c = uint8_t(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = 0;
    char32_t v = 0, least = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, v = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, v = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, v = c & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    if (i + size_t(extra) >= s.size())
        return -1;
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = uint8_t(s[i + size_t(k)]);
        if ((b & 0xC0) != 0x80)
            return -1;
        v = v << 6 | (b & 0x3F);
    }
    if (v < least || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000))
        return -1;
    i += size_t(extra) + 1;
    return int32_t(v);
}

bool IsUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();)
        if (NextUtf8(s, i) < 0)
            return false;
    return true;
}

// The characters of a name: UTF-8 when the whole name is, else one Latin-1 character a byte.
template <class Each>
void ForEachCharacter(std::string_view s, Each each)
{
    if (IsUtf8(s)) {
        for (size_t i = 0; i < s.size();)
            each(char32_t(NextUtf8(s, i)));
    } else {
        for (char b : s)
            each(char32_t(uint8_t(b)));
    }
}

std::string AsUtf8(std::string_view s)
{
    if (IsUtf8(s))
        return std::string(s);
    std::string out;
    out.reserve(s.size() * 2);
    for (char b : s)
        AppendUtf8(out, char32_t(uint8_t(b)));
    return out;
}

}  // namespace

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

WString DecodeReference(std::string_view bytes) { return Widen(AsUtf8(bytes)); }

std::string EncodeReference(const WString& ref)
{
    const bool wide = std::any_of(ref.begin(), ref.end(), [](char16_t u) { return u >= 0x100; });
    if (!wide)
        return AsUtf8(Narrow(ref));
    // Code units of 256 and above are characters, not bytes: the whole text is characters then.
    std::string s;
    for (size_t i = 0; i < ref.size(); ++i) {
        char32_t c = ref[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < ref.size() && ref[i + 1] >= 0xDC00 && ref[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (ref[++i] - 0xDC00);
        AppendUtf8(s, c);
    }
    return s;
}

std::string NameKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    ForEachCharacter(name, [&](char32_t c) { AppendUtf8(key, Fold(c)); });
    return key;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()))
        return true;
    return NameKey(a) == NameKey(b);
}
