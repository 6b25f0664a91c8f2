// The name of a parameterised test case, made from what the case says it is:
// "partner held by the wall" runs as .../partner_held_by_the_wall.
#pragma once
#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Letters and digits of the description, every other run of characters one '_'.
inline std::string caseName(std::string_view description) {
    std::string name;
    for (const char c : description) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) name += static_cast<char>(std::tolower(u));
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? std::string("unnamed") : name;
}

// The name generator of a suite whose cases carry their description in `what`.
struct NamedByWhat {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.what);
    }
};
