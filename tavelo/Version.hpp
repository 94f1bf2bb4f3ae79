#pragma once

namespace tavelo {

// The library's exported version data.
extern const double TaveloVersionNumber;
extern const char* const TaveloVersionString;

} // namespace tavelo
