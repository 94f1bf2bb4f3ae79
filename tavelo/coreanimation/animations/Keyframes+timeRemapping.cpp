/*
 * Words the issue raised when a range has more frames than one property may have keyframes; in
 * track mode, resampling then continues with a coarser step.
 */
#include "tavelo/coreanimation/animations/Keyframes+timeRemapping.hpp"

#include <sstream>

namespace tavelo::CompatibilityMessage {

std::string tooManyResampledFrames(double frameCount) {
    std::ostringstream text;
    text << "The Core Animation rendering engine resamples time-remapped properties once per frame, and this "
            "animation's "
         << frameCount << " frames exceed the limit of " << kMaxResampledKeyframes << " keyframes per property.";
    return text.str();
}

} // namespace tavelo::CompatibilityMessage
