// The JSON object of gesso-cli info.
#include "cli/json.h"

#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i)
{
    // Reads past the end give 0, which is no continuation byte, so a sequence cut off by the end
    // of the text fails the test below without reading outside it.
    const auto byte = [&](size_t k) { return k < s.size() ? uint8_t(s[k]) : 0u; };
    const unsigned c = byte(i);
    // The lead byte sets the length: C3 starts 2 bytes, E2 starts 3. Lone continuation bytes, C0,
    // C1 and anything above F4 can start no valid sequence and give 0.
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0)
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    const unsigned c1 = byte(i + 1);
    // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
        return 0;
    return n;
}

}  // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = uint8_t(text[i]);
        if (c >= 0x80) {
            size_t n = Utf8Length(text, i);
            if (n == 0) {
                // Only one byte is skipped, so each bad byte gets its own replacement and a valid
                // character after it survives: E2 82 41 becomes two replacements and then "A".
                out += "\\ufffd";
                ++i;
            } else {
                // Valid sequences are copied as they are, so the output is UTF-8 and not pure
                // ASCII.
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    return out + "\"";
}

void CJsonObject::Key(std::string_view key)
{
    // `body` holds the members without the outer braces, so it is empty only before the first one.
    // Each member must call this once, just before its value.
    if (!body.empty())
        body += ", ";
    body += JsonString(key) + ": ";
}

void CJsonObject::Add(std::string_view key, std::string_view text)
{
    Key(key);
    body += JsonString(text);
}

void CJsonObject::Add(std::string_view key, int64_t number)
{
    Key(key);
    body += std::to_string(number);
}

void CJsonObject::Add(std::string_view key, std::initializer_list<int64_t> numbers)
{
    Key(key);
    body += "[";
    // Starts empty so that no comma precedes the first number; an empty list gives [].
    const char* sep = "";
    for (int64_t n : numbers) {
        body += sep + std::to_string(n);
        sep = ", ";
    }
    body += "]";
}

void CJsonObject::AddNull(std::string_view key)
{
    Key(key);
    body += "null";
}

void CJsonObject::AddBool(std::string_view key, bool value)
{
    Key(key);
    body += value ? "true" : "false";
}

void CJsonObject::AddJson(std::string_view key, std::string_view json)
{
    Key(key);
    // Added without escaping or checking, so the caller must pass one complete JSON value.
    body += json;
}
