// References between files: the names a map or object map stores for the files it uses.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "io/binaryfile.h"
#include "io/filepath.h"

// A chunk of reference text, read in bulk, as a stream for the UTF-8 token reader.
class CReferenceText : public CByteStream {
public:
    explicit CReferenceText(std::vector<uint8_t> body) : bytes(std::move(body)) {}
    bool IsReadable() const override { return true; }
    bool IsWritable() const override { return false; }
    void PutByte(int) override {}
    int GetByte() override { return position < bytes.size() ? bytes[position++] : -1; }

private:
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

// The file's full path as the disk spells it. References are made between full paths, and a
// reference read back in upper case must compare alike with a path the user typed.
WString FullPathOnDisk(const WString& path);

// The reference the file at `base` (a FullPathOnDisk) stores for `target`.
WString ReferenceTo(const WString& base, const CFilePath& target);

// A reference read back, resolved against the file at `base` and matched to the disk's spelling;
// empty when it names no file.
CFilePath ResolveOnDisk(const WString& base, const WString& ref);
