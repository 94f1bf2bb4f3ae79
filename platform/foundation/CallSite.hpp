#pragma once

#include <source_location>
#include <string_view>

namespace tavelo {

// The source file and line of a call, captured where the call is written. The build maps the
// repository root away (-fmacro-prefix-map), so the file reads like "tavelo/core/Foo.cpp":
// the module folder and the file name.
struct CallSite {
    std::string_view fileID;
    unsigned line = 0;

    static constexpr CallSite current(
        std::source_location location = std::source_location::current()) noexcept {
        return CallSite{location.file_name(), static_cast<unsigned>(location.line())};
    }
};

} // namespace tavelo
