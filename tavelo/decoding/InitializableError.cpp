/*
 * Supplies the error's fixed text; file() and line() identify the failing read.
 */
#include "tavelo/decoding/InitializableError.hpp"

namespace tavelo {

const char* InitializableError::what() const noexcept { return "InitializableError.invalidInput"; }

} // namespace tavelo
