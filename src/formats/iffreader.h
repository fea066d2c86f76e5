// Checked cursor over the chunks of an IFF file: lengths clipped, pad bytes skipped, always advancing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "io/binaryfile.h"
#include "io/filepath.h"
#include "io/result.h"

// One chunk as the cursor found it. Offsets are absolute in the file.
struct CIffChunk {
    uint32_t id = 0;        // four-character id, first character in the top byte
    uint32_t declared = 0;  // the length field as the file gives it
    uint32_t length = 0;    // the bytes that really lie inside the enclosing FORM and the file
    int64_t start = 0;      // offset of the first body byte
    bool Truncated() const { return length < declared; }
};

// Walks the chunks of one level (the whole file, or the inside of a FORM) of a CIffFile opened
// for reading. Nothing the file says can make it read outside the enclosing FORM or the file,
// seek backwards or stand still. While a chunk is current the cursor is itself a byte stream
// over that chunk's body: GetByte returns -1 at the body's end, so ReadU16BE(cursor) and the
// other free functions read within the chunk.
class CIffReader {
public:
    // Starts at the file's current position, with the whole file as the level.
    explicit CIffReader(CIffFile& file);

    // At the top: true when the file holds a FORM here; enters it and gives its type. The FORM
    // reaches to the end of the file, whatever length it declares.
    bool OpenForm(uint32_t& type);
    // The next chunk of the current level; false when none is left (a header that does not fit
    // ends the level). Bytes of the previous chunk that were not read are skipped.
    bool Next(CIffChunk& chunk);
    // Enters the current chunk as a nested FORM (or LIST, CAT, PROP): reads its type and makes its
    // body the level. False, with nothing changed, when the chunk is too short to hold a type.
    bool Enter(uint32_t& type);
    // Back to the enclosing level; the walk goes on after the FORM that was entered.
    void Leave();
    int Depth() const { return int(levels.size()); }

    const CIffChunk& Current() const { return current; }
    // Body bytes of the current chunk not read yet.
    uint32_t Remaining() const;
    // Reads up to n body bytes of the current chunk in bulk; returns how many it read.
    int Read(uint8_t* bytes, int n);
    // The current chunk's whole body (from its start, whatever was read already), at most
    // maxBytes of it. False when the body is longer than maxBytes: nothing is allocated then.
    bool ReadBody(std::vector<uint8_t>& bytes, uint32_t maxBytes = kMaxBodyBytes);
    // Skips n body bytes (clipped to the body).
    void Skip(uint32_t n);

    // Stream operations for the free functions of binaryfile.h.
    int GetByte()
    {
        if (file.Tell() >= chunkEnd)
            return -1;
        return file.GetByte();
    }

    CIffFile& File() { return file; }

    static constexpr uint32_t kMaxBodyBytes = 0x7FFFFFFFu;

private:
    struct Level {
        int64_t end;   // first offset after the level
        int64_t next;  // where the next chunk header of the level starts
    };
    CIffFile& file;
    std::vector<Level> levels;  // enclosing levels; the current one is `level`
    Level level;
    CIffChunk current;
    int64_t chunkEnd = 0;  // end of the current chunk's body; 0 while there is none
};

// An IFF file opened for reading with its top FORM entered: how every IFF reader starts.
class CIffForm {
public:
    // Opens the file; its own error when it cannot be read.
    HRESULT OpenRead(const CFilePath& path);
    // Enters the FORM at the top of the opened file. False when there is none.
    bool Enter(uint32_t& type);
    // Enters a FORM of that type, else refuses the file with the reason given.
    HRESULT Enter(uint32_t expected, std::string_view notThisForm);
    // Both: opens the file and enters a FORM of that type.
    HRESULT Open(const CFilePath& path, uint32_t expected, std::string_view notThisForm);

    CIffFile& File() { return m_file; }
    CIffReader& Reader() { return *m_reader; }   // once the file is open

private:
    CIffFile m_file;
    std::optional<CIffReader> m_reader;
};

// A byte stream over memory, for decoding a body read in bulk: GetByte returns -1 past the end.
class CByteReader {
public:
    CByteReader(const uint8_t* data, size_t size) : p(data), end(data + size) {}
    explicit CByteReader(const std::vector<uint8_t>& bytes) : CByteReader(bytes.data(), bytes.size()) {}
    int GetByte() { return p < end ? *p++ : -1; }
    size_t Remaining() const { return size_t(end - p); }
    bool AtEnd() const { return p >= end; }
    const uint8_t* Position() const { return p; }
    void Skip(size_t n) { p += n < Remaining() ? n : Remaining(); }

private:
    const uint8_t* p;
    const uint8_t* end;
};
