#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "tavelo/core/TaveloColor.hpp"

namespace tavelo {

// A colour for a layer or a context, made in the shared configuration's colour space.
CGColorRef configuredCGColor(const TaveloColor& color);

} // namespace tavelo
