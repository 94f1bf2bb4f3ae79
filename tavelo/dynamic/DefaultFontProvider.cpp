/*
 * Hands the family name unchanged to Core Text, which substitutes a font when none matches.
 */
#include "tavelo/dynamic/DefaultFontProvider.hpp"

namespace tavelo {

CTFontRef DefaultFontProvider::fontFor(const std::string& family, CGFloat size) {
    return CTFontCreateWithName(family, size);
}

} // namespace tavelo
