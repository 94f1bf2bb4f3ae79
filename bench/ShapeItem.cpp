// Decoding a shape layer's content by both decoders, against the raw JSON parse of the same
// bytes: groups of path shapes, paints and a transform with keyframed properties.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace {

using namespace tavelo;

// Four keyframes at t 0, 15, 30 and 45, with whole values below 200. Seed 7 gives 17, 34, 51 and
// 68, since 7 * 31 = 217 wraps to 17 and each step adds 17. With vector set, the value is written
// twice as a pair, otherwise as a one-element array.
std::string animated(std::size_t seed, bool vector) {
    std::string out = R"({"a":1,"k":[)";
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string v = std::to_string((seed * 31 + k * 17) % 200);
        const std::string value = vector ? "[" + v + "," + v + "]" : "[" + v + "]";
        if (k) out += ',';
        out += R"({"t":)" + std::to_string(k * 15) + R"(,"s":)" + value +
               R"(,"i":{"x":[0.833],"y":[0.833]},"o":{"x":[0.167],"y":[0.167]}})";
    }
    return out + "]}";
}

// One group of seven items, five of them with an animated property, seeded from seed to seed + 4
// so that they differ within the group. In the path, the "v", "i" and "o" lists each have four
// entries, one per vertex.
std::string group(std::size_t seed) {
    const std::string path =
        R"({"k":{"c":true,"v":[[0,0],[40,0],[40,40],[0,40]],"i":[[0,0],[-5,0],[0,0],[0,5]],"o":[[5,0],[0,0],[0,-5],[0,0]]}})";
    return R"({"ty":"gr","nm":"Group )" + std::to_string(seed) + R"(","it":[)" +
           R"({"ty":"el","p":)" + animated(seed, true) + R"(,"s":{"k":[20,20]}},)" +
           R"({"ty":"rc","p":{"k":[0,0]},"s":)" + animated(seed + 1, true) + R"(,"r":{"k":4}},)" +
           R"({"ty":"sr","p":{"k":[0,0]},"or":{"k":20},"os":{"k":0},"ir":{"k":10},"is":{"k":0},"r":)" +
           animated(seed + 2, false) + R"(,"pt":{"k":5},"sy":1},)" + R"({"ty":"sh","ks":)" + path + "}," +
           R"({"ty":"st","o":{"k":100},"c":{"k":[0,0,0,1]},"w":)" + animated(seed + 3, false) +
           R"(,"lc":2,"lj":2,"d":[{"n":"d","v":{"k":4}},{"n":"g","v":{"k":2}}]},)" +
           R"({"ty":"gf","o":{"k":100},"s":{"k":[0,0]},"e":{"k":[40,0]},"t":1,"g":{"p":2,"k":{"k":[0,1,0,0,1,0,0,1]}}},)" +
           R"({"ty":"tr","p":)" + animated(seed + 4, true) + R"(,"o":{"k":100}}]})";
}

// Built once, by the first benchmark that asks and before its timed loop. Groups are added until
// the text reaches 1 MiB, so it ends slightly above that.
const std::string& document() {
    static const std::string text = [] {
        std::string out = R"({"shapes":[)";
        for (std::size_t i = 0; out.size() < (std::size_t{1} << 20); ++i) {
            if (i) out += ',';
            out += group(i);
        }
        return out + "]}";
    }();
    return text;
}

// The baseline for the two decoders below: both repeat this parse inside their loops, so the time
// they take beyond it is the cost of decoding.
void BM_Parse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) benchmark::DoNotOptimize(JSONDocument::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_KeyedDecoder(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        const JSONDocument parsed = JSONDocument::parse(text);
        benchmark::DoNotOptimize(decodeFamily<ShapeType>(Decoder(parsed.root()).container(), "shapes"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_DictionaryDecoder(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        const JSONDocument parsed = JSONDocument::parse(text);
        // Both dereferences rely on the generated document holding "shapes" as an array of
        // objects. Converting that array to dictionaries is part of the measured time, as this
        // decoder takes them as its input.
        const auto shapes = JSONObjectArray::from(*parsed.root()["shapes"].arrayValue());
        benchmark::DoNotOptimize(ShapeItem::listFromDictionaries(*shapes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryDecoder)->Unit(benchmark::kMillisecond);

} // namespace
