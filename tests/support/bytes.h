// Byte builders for files made inside tests: integers in either byte order, byte lists, and IFF
// chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace testbytes {

using Bytes = std::string;

// Integers as bytes, least significant first (Le) or most significant first (Be).
inline Bytes Le16(uint32_t v) { return {char(v), char(v >> 8)}; }
inline Bytes Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline Bytes Be16(uint32_t v) { return {char(v >> 8), char(v)}; }
inline Bytes Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The same, appended to a string or a vector of bytes.
template <class B> void PutLe16(B& b, uint32_t v) { for (char c : Le16(v)) b.push_back(typename B::value_type(c)); }
template <class B> void PutLe32(B& b, uint32_t v) { for (char c : Le32(v)) b.push_back(typename B::value_type(c)); }
template <class B> void PutBe16(B& b, uint32_t v) { for (char c : Be16(v)) b.push_back(typename B::value_type(c)); }
template <class B> void PutBe32(B& b, uint32_t v) { for (char c : Be32(v)) b.push_back(typename B::value_type(c)); }

// A 16-bit little-endian field written over the two bytes at `at`.
template <class B>
void SetLe16(B& b, size_t at, uint32_t v)
{
    b[at] = typename B::value_type(v);
    b[at + 1] = typename B::value_type(v >> 8);
}

// Bytes given as numbers: B({0x80, 1, 2}).
inline Bytes B(std::initializer_list<int> v)
{
    Bytes s;
    for (int b : v)
        s.push_back(char(b));
    return s;
}

// An IFF chunk with its declared length taken from the body, padded to even.
inline Bytes Chunk(const char (&id)[5], const Bytes& body)
{
    Bytes s = Bytes(id, 4) + Be32(uint32_t(body.size())) + body;
    if (body.size() & 1)
        s.push_back('\0');
    return s;
}

// An IFF FORM of that type around the chunks.
inline Bytes Form(const char (&type)[5], const Bytes& chunks) { return Chunk("FORM", Bytes(type, 4) + chunks); }

}  // namespace testbytes
