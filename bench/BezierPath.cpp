// Decoding paths measures every curve (25 chords each): decode time against the raw parse of the
// same bytes, and trimming of a decoded path.
#include "tavelo/core/BezierPath.hpp"

#include "platform/foundation/JSONDocument.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace tavelo;

// A closed path of `count` curved vertices around a circle.
std::string pathJSON(int count) {
    // Vertices, in tangents and out tangents, gathered as three parallel lists with one entry per
    // vertex.
    std::string v, i, o;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * 3.141592653589793 * k / count;
        // The comma goes before every entry but the first, since JSON allows none at the end.
        const std::string sep = k ? "," : "";
        v += sep + "[" + std::to_string(100 * std::cos(a)) + "," + std::to_string(100 * std::sin(a)) + "]";
        // Tangents are offsets from their vertex. At k = 0 the vertex is (100, 0), the in tangent
        // (0, -5) and the out tangent (0, 5): opposite directions along the circle, so the path
        // has no corner there.
        i += sep + "[" + std::to_string(5 * std::sin(a)) + "," + std::to_string(-5 * std::cos(a)) + "]";
        o += sep + "[" + std::to_string(-5 * std::sin(a)) + "," + std::to_string(5 * std::cos(a)) + "]";
    }
    return R"({"c":true,"v":[)" + v + R"(],"i":[)" + i + R"(],"o":[)" + o + "]}";
}

// The baseline for the two decoders below, which parse the same text inside their loops; what they
// take beyond this is decoding.
void BM_ParseOnly(benchmark::State& state) {
    const std::string json = pathJSON(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(JSONDocument::parse(json));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void BM_DictionaryDecoder(benchmark::State& state) {
    const std::string json = pathJSON(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const JSONDocument document = JSONDocument::parse(json);
        benchmark::DoNotOptimize(BezierPath(document.root()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void BM_KeyedDecoder(benchmark::State& state) {
    const std::string json = pathJSON(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const JSONDocument document = JSONDocument::parse(json);
        // Differs from BM_DictionaryDecoder only in going through Decoder instead of the
        // constructor that takes the JSON value.
        benchmark::DoNotOptimize(Decoder(document.root()).decode<BezierPath>());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void BM_CurveLength(benchmark::State& state) {
    // An S-shaped curve from (0, 0) to (100, 0) with control points (30, -20) and (70, 20), so its
    // length is more than the straight 100.
    const CurveVertex a{{0, 0}, {0, 0}, {30, -20}};
    const CurveVertex b{{100, 0}, {70, 20}, {100, 0}};
    for (auto _ : state) benchmark::DoNotOptimize(a.curveLength(b, kCurveLengthSamples));
    state.SetItemsProcessed(state.iterations());
}

void BM_Trim(benchmark::State& state) {
    // Parsed and decoded once before the loop, so only trimming is timed.
    const JSONDocument document = JSONDocument::parse(pathJSON(static_cast<int>(state.range(0))));
    const BezierPath path(document.root());
    // The arguments are shares of the path's own length, so both sizes trim the same proportion.
    for (auto _ : state) benchmark::DoNotOptimize(path.trim(path.length() * 0.1, path.length() * 0.6, path.length() * 0.7));
}

BENCHMARK(BM_ParseOnly)->Arg(16)->Arg(256);
BENCHMARK(BM_DictionaryDecoder)->Arg(16)->Arg(256);
BENCHMARK(BM_KeyedDecoder)->Arg(16)->Arg(256);
BENCHMARK(BM_CurveLength);
BENCHMARK(BM_Trim)->Arg(16)->Arg(256);

} // namespace
