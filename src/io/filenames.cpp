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
int32_t NextCharacter(std::string_view s, size_t& i)
{
    if (uint8_t(s[i]) < 0x80)
        return uint8_t(s[i++]);
    size_t at = i;
    const int32_t c = NextUtf8(s, at);
    if (c < 0 || (c >= 0xD800 && c < 0xE000))
        return -1;
    i = at;
    return c;
}

bool IsUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();)
        if (NextCharacter(s, i) < 0)
            return false;
    return true;
}

// The characters of a name: UTF-8 when the whole name is, else one Latin-1 character a byte.
template <class Each>
void ForEachCharacter(std::string_view s, Each each)
{
    if (IsUtf8(s)) {
        for (size_t i = 0; i < s.size();)
            each(char32_t(NextCharacter(s, i)));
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

WString DecodeReference(std::string_view bytes) { return Widen(AsUtf8(bytes)); }

std::string EncodeReference(const WString& ref)
{
    const bool wide = std::any_of(ref.begin(), ref.end(), [](char16_t u) { return u >= 0x100; });
    if (!wide)
        return AsUtf8(Narrow(ref));
    // Code units of 256 and above are characters, not bytes: the whole text is characters then.
    return EncodeUtf8(ref);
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
