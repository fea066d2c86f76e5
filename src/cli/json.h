// A JSON object written one member at a time, on one line, with its strings escaped.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

class CJsonObject {
public:
    void Add(std::string_view key, std::string_view text);
    void Add(std::string_view key, const char* text) { Add(key, std::string_view(text)); }
    void Add(std::string_view key, int64_t number);
    void Add(std::string_view key, std::initializer_list<int64_t> numbers);
    void AddBool(std::string_view key, bool value);
    // A member whose value is JSON already: an array or an object.
    void AddJson(std::string_view key, std::string_view json);
    // A member that does not apply to this kind of file.
    void AddNull(std::string_view key);
    template <class T>
    void Add(std::string_view key, const std::optional<T>& value)
    {
        if (value)
            Add(key, *value);
        else
            AddNull(key);
    }

    std::string Text() const { return "{" + body + "}"; }

private:
    void Key(std::string_view key);
    std::string body;
};

// The text as a JSON string, quotes included. Bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);
