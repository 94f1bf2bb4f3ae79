#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "tavelo/core/TaveloColor.hpp"

namespace tavelo {

// The colour made from red, green, blue and alpha in the colour space of the shared
// configuration as it is now; null when that space cannot take four components.
CGColorRef cgColor(const TaveloColor& color);

} // namespace tavelo
