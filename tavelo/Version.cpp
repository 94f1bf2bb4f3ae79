/*
 * Defines the exported version as a number and as text, both reading 460.0.
 */
#include "tavelo/Version.hpp"

namespace tavelo {

const double TaveloVersionNumber = 460.0;
const char* const TaveloVersionString = "460.0";

} // namespace tavelo
