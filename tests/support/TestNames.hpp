#pragma once

#include <algorithm>
#include <string>

namespace tavelo::test {

// A parameterised case named by its golden ("shapes-fills-0"): test names take letters, digits
// and underscores only.
struct GoldenTestName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    }
};

// A parameterised case named by its fixture ("shapes-fills").
struct FixtureTestName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    }
};

} // namespace tavelo::test
