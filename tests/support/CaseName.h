#pragma once
// Names the cases of a parameterised table after what each case says, so that a failure names
// the case ("a_loss_is_told_once_per_session") rather than its place in the table ("/3").

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace lunvex::testing {

// `text` as a test name: letters and digits kept, every other run of characters one '_'
// (characters beyond ASCII, such as Chinese, count as others).
inline std::string CaseName(std::string_view text) {
    std::string name;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80 && std::isalnum(byte) != 0) {
            name += ch;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name.empty() ? std::string("unnamed") : name;
}

// For INSTANTIATE_TEST_SUITE_P: each case named after its `name` member.
struct NameOfCase {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return CaseName(param.param.name);
    }
};

}  // namespace lunvex::testing
