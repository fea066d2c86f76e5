// Names for parameterised test cases made from what a case prints, so that test lists and ctest
// show "ClientToDocument/zoom_8_1_at_m9_17" instead of a dump of the case's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// Letters and digits are kept, a minus before a digit becomes "m", any other run of characters
// one '_': "not-tmap.map" is "not_tmap_map", "{-1, 3}" is "m1_3".
inline std::string CaseName(std::string_view text)
{
    std::string name;
    bool gap = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool minus = c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isalnum(c) || minus) {
            if (gap && !name.empty())
                name += '_';
            name += minus ? 'm' : static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "empty" : name;
}

// A fixture's file name as a case name: without its extension and hyphens, "rgb-16bit.png" is
// "rgb16bit".
inline std::string FileCaseName(std::string_view file)
{
    std::string name(file.substr(0, file.find('.')));
    std::erase(name, '-');
    return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P: the case as PrintTo writes it.
struct PrintedCaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        return CaseName(::testing::PrintToString(info.param));
    }
};
