// Byte streams over files with a 4096-byte buffer, integers in both byte orders, UTF-8 tokens, IFF chunks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/result.h"
#include "io/wstring.h"

class CByteStream {
public:
    virtual ~CByteStream() = default;
    virtual bool IsReadable() const = 0;
    virtual bool IsWritable() const = 0;
    virtual void PutByte(int b) = 0;
    virtual int GetByte() = 0;  // 0..255, or -1 when no byte is left
    virtual void WriteBlock(const uint8_t* bytes, int n);
    virtual void ReadBlock(uint8_t* bytes, int n);
};

class CBinaryFile : public CByteStream {
public:
    CBinaryFile() = default;
    CBinaryFile(const CBinaryFile&) = delete;
    CBinaryFile& operator=(const CBinaryFile&) = delete;

    bool IsReadable() const override;
    bool IsWritable() const override;
    void PutByte(int b) final;
    int GetByte() final;
    void ReadBlock(uint8_t* bytes, int n) override;
    // The bytes as PutByte would write them one by one; whole buffers go straight to the file.
    void WriteBlock(const uint8_t* bytes, int n) override;
    // Appends the bytes before the next `stop` to out and gives stop, read past it, as GetByte
    // would give them one by one; -1 when the data ends first.
    int ReadUntil(uint8_t stop, std::string& out);

    // A write stream destroyed without Close abandons its bytes: the file it would replace stays as it was.
    ~CBinaryFile() override;
    // Writing goes to a new file beside `path`; Close puts it in place only when every byte got there.
    virtual HRESULT OpenWrite(const WString& path, int bufferSize);
    virtual HRESULT OpenRead(const WString& path, int bufferSize);
    virtual HRESULT Close();
    // Closes without saving: a write stream's bytes are thrown away and its target left untouched.
    void Abandon();

    HRESULT Seek(int offset);
    int Tell() const { return bufferStart + index; }
    bool AtEnd() const { return bufferStart + index >= length; }
    int Length() const { return length; }

protected:
    bool writing = false;
    int32_t capacity = 0;
    int32_t index = 0;
    std::unique_ptr<uint8_t[]> buffer;
    int32_t bufferStart = 0;
    int32_t length = 0;
    int32_t handle = -1;

private:
    void Refill();       // reading: the buffer from bufferStart
    void FillBuffer();   // reading: the bytes of the file from bufferStart
    void Release();      // back to the closed state
    bool FlushBuffer();  // writing: the waiting bytes
    std::string targetPath;  // writing: the file that Close replaces
    std::string tempPath;    // writing: the file the bytes go to until then
    bool writeFailed = false;
};

// Saves that stand or fall together (a map and the set it names). While one lives, each file saved
// is written whole beside its target as usual, but is put in place only by Commit: when any of the
// saves fails, none replaces its file. One lives at a time.
class CSaveTogether {
public:
    CSaveTogether();
    // The files not committed are removed; their targets stay as they were.
    ~CSaveTogether();
    CSaveTogether(const CSaveTogether&) = delete;
    CSaveTogether& operator=(const CSaveTogether&) = delete;

    // Puts every file written in place, in the order written; false when a rename fails, and the
    // files after it are then removed.
    bool Commit();
    // A written file that waits for Commit: false when no saving together is in force.
    static bool Hold(const std::string& temp, const std::string& target);

private:
    std::vector<std::pair<std::string, std::string>> m_waiting;  // temp, target
};

class CIffFile : public CBinaryFile {
public:
    CIffFile() = default;
    HRESULT OpenWrite(const WString& path, int bufferSize) override;
    HRESULT OpenRead(const WString& path, int bufferSize) override;

    void BeginForm(uint32_t type);
    void BeginChunk(uint32_t id);
    void EndChunk();

    bool padOdd = true;
    std::vector<int32_t> chunkStack;
};

// Four-character identifier with the first character in the most significant byte.
constexpr uint32_t MakeId(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

// The four characters of an identifier, as messages name a form or a chunk.
inline std::string IdText(uint32_t id) { return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)}; }

// --- CBinaryFile's buffered single bytes, inline because every format reader and writer lives on them.

inline int CBinaryFile::GetByte()
{
    if (bufferStart + index >= length)
        return -1;
    int b = buffer[index++];
    if (index >= capacity)
        Refill();
    return b;
}

inline void CBinaryFile::PutByte(int b)
{
    if (!writing)
        return;  // closed, or open for reading
    buffer[index++] = uint8_t(b);
    if (index >= capacity)
        FlushBuffer();
}

// --- Free functions on any stream. Templates so that a concrete file's bytes need no virtual call.

template <class Stream> inline uint32_t ReadU16BE(Stream& s)
{
    uint32_t b0 = uint32_t(s.GetByte()), b1 = uint32_t(s.GetByte());
    return ((b0 << 8) | b1) & 0xFFFFu;
}
template <class Stream> inline uint32_t ReadU16LE(Stream& s)
{
    uint32_t b0 = uint32_t(s.GetByte()), b1 = uint32_t(s.GetByte());
    return (b0 | (b1 << 8)) & 0xFFFFu;
}
template <class Stream> inline uint32_t ReadU32BE(Stream& s)
{
    uint32_t b0 = uint32_t(s.GetByte()), b1 = uint32_t(s.GetByte());
    uint32_t b2 = uint32_t(s.GetByte()), b3 = uint32_t(s.GetByte());
    return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
}
template <class Stream> inline uint32_t ReadU32LE(Stream& s)
{
    uint32_t b0 = uint32_t(s.GetByte()), b1 = uint32_t(s.GetByte());
    uint32_t b2 = uint32_t(s.GetByte()), b3 = uint32_t(s.GetByte());
    return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}
template <class Stream> inline void WriteU16BE(Stream& s, uint32_t v) { s.PutByte(int(v >> 8) & 0xFF); s.PutByte(int(v) & 0xFF); }
template <class Stream> inline void WriteU16LE(Stream& s, uint32_t v) { s.PutByte(int(v) & 0xFF); s.PutByte(int(v >> 8) & 0xFF); }
template <class Stream> inline void WriteU32BE(Stream& s, uint32_t v)
{
    s.PutByte(int(v >> 24) & 0xFF); s.PutByte(int(v >> 16) & 0xFF);
    s.PutByte(int(v >> 8) & 0xFF);  s.PutByte(int(v) & 0xFF);
}
template <class Stream> inline void WriteU32LE(Stream& s, uint32_t v)
{
    s.PutByte(int(v) & 0xFF);       s.PutByte(int(v >> 8) & 0xFF);
    s.PutByte(int(v >> 16) & 0xFF); s.PutByte(int(v >> 24) & 0xFF);
}
template <class Stream> inline void WriteBytes(Stream& s, std::string_view bytes)
{
    for (char c : bytes)
        s.PutByte(uint8_t(c));
}

void WriteUtf8(CByteStream& s, const WString& text);
// Reads UTF-8 until a character of `stop`; characters of `skip` are dropped. *last gets the
// character that ended the token, or 0 for end of data, a NUL byte or a malformed sequence.
WString ReadUtf8Token(CByteStream& s, std::string_view stop, std::string_view skip, int* last = nullptr);
