// References between files: the names a map or object map stores for the files it uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "io/binaryfile.h"
#include "io/filepath.h"

// The references of a chunk of reference text, each decoded with DecodeReference: lines split at
// carriage return or line feed, ending at the first 0 byte or the chunk's end; at most `most`.
// With `controlsEnd`, every byte below 32 ends the text after its first line.
std::vector<WString> ReferenceLines(const std::vector<uint8_t>& body, size_t most, bool controlsEnd = false);

// Writes a reference as its stored bytes (EncodeReference).
void WriteReferenceBytes(CByteStream& file, const WString& ref);

// The reference the file at `base` (a hostfile::FullPathOnDisk) stores for `target`.
WString ReferenceTo(const WString& base, const CFilePath& target);

// A reference read back, resolved against the file at `base` and matched to the disk's spelling;
// empty when it names no file.
CFilePath ResolveOnDisk(const WString& base, const WString& ref);
