/*
 * Gives the decoding error one fixed text, whatever input failed.
 */
#include "tavelo/model/InitializableError.hpp"

namespace tavelo {

const char* InitializableError::what() const noexcept { return "InitializableError.invalidInput"; }

} // namespace tavelo
