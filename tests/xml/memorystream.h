// A byte stream over a string, so that the writer's bytes and the reader's input stay in memory.
#pragma once

#include <string>

#include "io/binaryfile.h"

class CMemoryStream : public CByteStream {
public:
    CMemoryStream() : reading(false) {}
    explicit CMemoryStream(std::string input) : bytes(std::move(input)), reading(true) {}

    bool IsReadable() const override { return reading; }
    bool IsWritable() const override { return !reading; }
    void PutByte(int b) override { bytes.push_back(char(b)); }
    int GetByte() override { return pos < bytes.size() ? uint8_t(bytes[pos++]) : -1; }

    std::string bytes;
    size_t pos = 0;

private:
    bool reading;
};
