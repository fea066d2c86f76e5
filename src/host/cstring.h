// CString: 8-bit text with printf formatting and string-table loading.
#pragma once

#include <string>
#include <utility>

class CString : public std::string {
public:
    CString() = default;
    CString(const char* s) : std::string(s ? s : "") {}
    CString(const std::string& s) : std::string(s) {}
    CString(std::string&& s) : std::string(std::move(s)) {}
    CString(const char* s, size_t n) : std::string(s, n) {}
    CString(size_t n, char c) : std::string(n, c) {}

    // Replaces the text with the formatted arguments.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // The string of that id from the resources; false, and empty, when there is none.
    bool LoadString(unsigned id);

    int GetLength() const { return static_cast<int>(size()); }
    bool IsEmpty() const { return empty(); }
    void Empty() { clear(); }
    const char* GetString() const { return c_str(); }
};

// The string of that id, or an empty one.
CString AfxLoadString(unsigned id);
// The pattern with each "%1", "%2" replaced by the arguments, as the framework's messages use.
CString AfxFormatPattern(const char* pattern, const char* arg1, const char* arg2 = "");
