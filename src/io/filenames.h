// File names as bytes: how a reference to another file is stored inside a file, and how two names
// compare on disk without regard to case.
#pragma once

#include <string>
#include <string_view>

#include "io/wstring.h"

// A reference's bytes, as read from a file, as a path of the program (one code unit per byte of
// the OS's UTF-8 name): the bytes themselves when they are valid UTF-8, else each byte taken as a
// Latin-1 character, which other programs' 8-bit names are.
WString DecodeReference(std::string_view bytes);

// The bytes a file stores for a reference: ASCII as it is, any other name as UTF-8 (a name that is
// not valid UTF-8 on disk is taken as Latin-1). DecodeReference gives the UTF-8 name back.
std::string EncodeReference(const WString& ref);

// Whether two file names (the OS's bytes) are the same without regard to case, over all of Unicode:
// each name is read as UTF-8 when it is valid and as Latin-1 otherwise, and its letters are folded.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The folded form of a name: two names are SameNameIgnoringCase exactly when their keys are equal,
// so an index of a folder can be kept by key.
std::string NameKey(std::string_view name);
