// The 16-byte identifier of types and target systems.
#pragma once

#include <cstdint>
#include <cstring>

// Four fields that fill 16 bytes without padding, so operator< can compare the raw object; the
// zero defaults let IsZero() compare with a fresh GUID.
struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
               std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
    }
    // Byte order in memory, not numeric order: on a little-endian host Data1 0x100 sorts before 1.
    friend bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
    bool IsZero() const { return *this == GUID{}; }
};

// Builds a GUID from its text form "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" at compile time.
constexpr uint8_t GuidHexDigit(char c)
{
    // Either case is accepted; any other character counts as 0.
    return c >= '0' && c <= '9' ? uint8_t(c - '0') : c >= 'A' && c <= 'F' ? uint8_t(c - 'A' + 10)
         : c >= 'a' && c <= 'f' ? uint8_t(c - 'a' + 10) : 0;
}
// 36 characters and the terminating null: a literal of another length does not compile.
constexpr GUID MakeGuid(const char (&s)[37])
{
    GUID g;
    for (int i = 0; i < 8; ++i) g.Data1 = (g.Data1 << 4) | GuidHexDigit(s[i]);
    for (int i = 9; i < 13; ++i) g.Data2 = uint16_t((g.Data2 << 4) | GuidHexDigit(s[i]));
    for (int i = 14; i < 18; ++i) g.Data3 = uint16_t((g.Data3 << 4) | GuidHexDigit(s[i]));
    // Where each byte's two digits start; index 23 is a dash.
    const int pos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) g.Data4[i] = uint8_t((GuidHexDigit(s[pos[i]]) << 4) | GuidHexDigit(s[pos[i] + 1]));
    return g;
}
