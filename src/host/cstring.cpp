// CString formatting and string-table loading.
#include "host/cstring.h"

#include <cstdarg>
#include <cstdio>

#include "resources/resources.h"

// Formats text, loads strings by id and fills in message patterns. Format prints into a separate
// buffer before assigning, so an argument may point into this very string.
void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Each vsnprintf call uses up its va_list, so the measuring pass gets a copy.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        clear();
    } else {
        std::string out(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<size_t>(n));
        assign(std::move(out));
    }
    va_end(args);
}

bool CString::LoadString(unsigned id)
{
    const char* s = LoadResString(static_cast<int>(id));
    assign(s ? s : "");
    return s != nullptr;
}

CString AfxLoadString(unsigned id)
{
    CString s;
    s.LoadString(id);
    return s;
}

CString AfxFormatPattern(const char* pattern, const char* arg1, const char* arg2)
{
    CString out;
    for (const char* p = pattern; *p; ++p) {
        // "%3" or a final "%" is copied unchanged, and inserted arguments are not scanned again.
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            out += p[1] == '1' ? arg1 : arg2;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}
