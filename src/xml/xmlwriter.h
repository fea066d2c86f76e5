// CXmlWriter: writes the program's own XML, one element per value, byte for byte as it is read back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/binaryfile.h"
#include "io/guid.h"
#include "io/wstring.h"

// The writer keeps no element stack and no indentation: the caller names an element again when it
// ends it, and only end tags and binary blocks bring line ends (CR LF).
class CXmlWriter {
public:
    explicit CXmlWriter(CByteStream& file) : file(file) {}

    void BeginElement(std::string_view name);                   // <name>
    void BeginList(std::string_view name, int count);           // <name Count="count">
    void EndElement(std::string_view name);                     // </name> CR LF
    void WriteInt(std::string_view name, int32_t value);
    void WriteDouble(std::string_view name, double value);
    void WriteString(std::string_view name, std::string_view s);  // 8-bit text, bytes unchanged
    void WriteWString(std::string_view name, const WString& s);   // UTF-8
    // A file's path (the OS's name bytes) as UTF-8 text, as references are stored.
    void WritePath(std::string_view name, const WString& path);
    void WriteGuid(std::string_view name, const GUID& g);
    // Base64 blocks start on a new line and break after every 72 characters.
    void WriteByteBlock(std::string_view name, int count, const uint8_t* data);
    void WriteShortBlock(std::string_view name, int count, const int16_t* data);  // low byte first
    void WriteIntBlock(std::string_view name, int count, const int32_t* data);    // lowest byte first

private:
    void StartTag(std::string_view name);
    void EndTag(std::string_view name);
    void Block(std::string_view name, const uint8_t* data, size_t count);
    void Base64(const uint8_t* data, size_t count);

    CByteStream& file;
};

// The XML declaration that opens every file, with no line end after it.
inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" ?>";

// Numbers as the writer spells them: six significant digits, no trailing zeros (6, 0.125, 1.23457e+06).
std::string XmlDoubleText(double value);
// XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX in upper case, without braces.
std::string GuidText(const GUID& g);
// Text with "<" and "&" written as "&lt;" and "&amp;", so that content never opens a tag.
std::string EscapeXmlText(std::string_view bytes);
WString EscapeXmlText(const WString& text);
