/*
 * Formats a keyframe value for messages by picking one branch at compile time from its exact type,
 * so a type without a branch of its own needs no stream operator.
 */
#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/coreanimation/animations/ClassReference.hpp"

#include <sstream>
#include <string>
#include <typeinfo>

namespace tavelo {

// A keyframe value as messages print it: the vectors and colours with their components, any
// other value by its type.
template <typename T>
std::string describeKeyframeValue(const T& value) {
    // The stream's default precision keeps six significant digits: 0.12345678 prints as 0.123457.
    std::ostringstream text;
    if constexpr (std::is_same_v<T, TaveloVector1D>) {
        text << "TaveloVector1D(value: " << value.value << ")";
    } else if constexpr (std::is_same_v<T, TaveloVector3D>) {
        text << "TaveloVector3D(x: " << value.x << ", y: " << value.y << ", z: " << value.z << ")";
    } else if constexpr (std::is_same_v<T, TaveloColor>) {
        text << "TaveloColor(r: " << value.r << ", g: " << value.g << ", b: " << value.b << ", a: " << value.a << ")";
    } else if constexpr (std::is_same_v<T, CGPoint>) {
        text << "(" << value.x << ", " << value.y << ")";
    } else if constexpr (std::is_same_v<T, CGSize>) {
        text << "(" << value.width << ", " << value.height << ")";
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Takes bool and char as well: true prints as 1, a char as its character.
        text << value;
    } else {
        // Values of one such type all give the same text, whatever they hold.
        text << "a value of type " << ClassReference(typeid(T)).description();
    }
    return text.str();
}

} // namespace tavelo
