// Decodes arbitrary bytes as an animation document with both strategies and writes back what
// decodes. Malformed documents must end in one of the decoders' errors: never a crash, a hang or
// unbounded memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/model/LayerModel.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo;
    // Layers without "ind" get predictable indices, so that runs repeat.
    const ScopedLayerIndexGenerator indices([] { return std::int64_t{7}; });
    for (const DecodingStrategy strategy : {DecodingStrategy::dictionaryBased, DecodingStrategy::legacyCodable}) {
        try {
            const auto animation = TaveloAnimation::from(std::span(data, size), strategy);
            // Paths near the limits of doubles may not be writable; that is reported, not hidden.
            try {
                (void)JSONEncoder::encode(*animation);
            } catch (const EncodingError&) {
            }
        } catch (const JSONParseError&) {
        } catch (const InitializableError&) {
        } catch (const DecodingError&) {
        }
    }
    return 0;
}
