#include "tavelo/coreanimation/animations/ClassReference.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tavelo {

std::string ClassReference::description() const {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments may hold "::" too; only the qualification of the class itself goes.
    const std::size_t end = name.find('<');
    const std::size_t colons = name.rfind("::", end);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

} // namespace tavelo
