// JSON reading throughput on documents shaped like animation data: layers of keyframed
// properties, each keyframe a small object of numbers under "t", "s", "e", "i", "o".
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/JSONDocument.hpp"

namespace {

using namespace tavelo;

// Shortest round-trip form takes at most 24 characters for a double, so 32 bytes always suffice
// and the error code needs no check. The returned ptr marks the end of the text, as to_chars
// writes no terminator. Whole values come out without a fraction: 12.0 becomes 12.
void appendNumber(std::string& out, double value) {
    char buffer[32];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void appendVector(std::string& out, double a, double b, double c) {
    out += '[';
    appendNumber(out, a);
    out += ',';
    appendNumber(out, b);
    out += ',';
    appendNumber(out, c);
    out += ']';
}

// Eight keyframes at t 0, 12, up to 84, with values that depend only on seed and k, so every run
// builds the same text. For seed 1, k 1: 7919 + 104729 = 112648, modulo 10007 is 2571, over 37
// about 69.49. Dividing by 37 leaves long fractions in most values, which makes number parsing do
// real work.
void appendProperty(std::string& out, std::size_t seed) {
    out += R"({"a":1,"k":[)";
    for (std::size_t k = 0; k < 8; ++k) {
        const double v = static_cast<double>((seed * 7919 + k * 104729) % 10007) / 37.0;
        if (k) out += ',';
        out += R"({"t":)";
        appendNumber(out, static_cast<double>(k * 12));
        out += R"(,"s":)";
        appendVector(out, v, v * 0.5, 0);
        out += R"(,"e":)";
        appendVector(out, v + 1, v * 0.25, 0);
        out += R"(,"i":{"x":[0.833],"y":[0.833]},"o":{"x":[0.167],"y":[0.167]},"ti":[0,0,0],"to":[0,0,0]})";
    }
    out += "]}";
}

std::string animationDocument(std::size_t targetBytes) {
    std::string out = R"({"v":"5.7.4","fr":60,"ip":0,"op":180,"w":512,"h":512,"layers":[)";
    std::size_t layer = 0;
    // The size is tested before each layer, so the text passes the target by up to one layer plus
    // the closing brackets. A target of 0 would give an empty layer list.
    while (out.size() < targetBytes) {
        if (layer) out += ',';
        out += R"({"ty":4,"ind":)" + std::to_string(layer) + R"(,"ks":{"o":)";
        appendProperty(out, layer);
        out += R"(,"p":)";
        appendProperty(out, layer + 1);
        out += R"(,"s":)";
        appendProperty(out, layer + 2);
        out += R"(},"shapes":[{"ty":"el","s":)";
        appendProperty(out, layer + 3);
        out += R"(},{"ty":"fl","c":{"a":0,"k":[1,0.5,0,1]}}]})";
        ++layer;
    }
    out += "]}";
    return out;
}

// Both texts are built on the first call, whichever size is asked for, so callers fetch theirs
// before the timed loop. Any argument other than 1 selects the 20 MiB text.
const std::string& document(std::size_t megabytes) {
    static std::string small = animationDocument(std::size_t{1} << 20);
    static std::string large = animationDocument(std::size_t{20} << 20);
    return megabytes == 1 ? small : large;
}

// Counts the value itself plus everything below it; keys are not counted. {"a":[1,2]} gives 4: the
// object, the array and two numbers. The recursion goes as deep as the document nests.
std::size_t walk(const JSONValue& value) {
    std::size_t count = 1;
    switch (value.kind()) {
    case JSONKind::object:
        for (const JSONMember member : value.members()) count += walk(member.value);
        break;
    case JSONKind::array:
        for (const JSONValue element : value.elements()) count += walk(element);
        break;
    case JSONKind::int64:
    case JSONKind::uint64:
    // Reading each number as a double puts the conversion into the measured time, and
    // DoNotOptimize keeps the compiler from dropping the unused result.
    case JSONKind::double_: benchmark::DoNotOptimize(*value.doubleValue()); break;
    default: break;
    }
    return count;
}

// The reads a keyed decoder of keyframes makes: every "k" list of records by key.
double decodeKeyframes(const Decoder& decoder) {
    double sum = 0;
    const KeyedDecodingContainer top = decoder.container();
    UnkeyedDecodingContainer layers = top.nestedUnkeyedContainer("layers");
    // Taking a nested container moves the cursor on by one element, which is what ends this loop
    // and the inner one over records.
    while (!layers.isAtEnd()) {
        const KeyedDecodingContainer layer = layers.nestedContainer();
        const KeyedDecodingContainer ks = layer.nestedContainer("ks");
        for (const std::string_view key : {"o", "p", "s"}) {
            UnkeyedDecodingContainer records = ks.nestedContainer(key).nestedUnkeyedContainer("k");
            while (!records.isAtEnd()) {
                const KeyedDecodingContainer record = records.nestedContainer();
                sum += record.decode<double>("t");
                for (const double v : record.decode<std::vector<double>>("s")) sum += v;
                // Only the length of "e" is added, 3 for each generated record; a missing "e"
                // would add 0.
                sum += record.decodeIfPresent<std::vector<double>>("e").value_or(std::vector<double>{}).size();
            }
        }
    }
    return sum;
}

void BM_Parse(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The document is declared inside the loop, so its destruction is timed along with the
        // parse.
        JSONDocument parsed = JSONDocument::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Walk(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)));
    // Parsed once outside the loop, so only the traversal is timed. The rate is still given in
    // bytes of source text, which makes it comparable with BM_Parse.
    const JSONDocument parsed = JSONDocument::parse(text);
    std::size_t values = 0;
    for (auto _ : state) {
        values = walk(parsed.root());
        benchmark::DoNotOptimize(values);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["values"] = static_cast<double>(values);
}

void BM_ParseAndWalk(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const JSONDocument parsed = JSONDocument::parse(text);
        benchmark::DoNotOptimize(walk(parsed.root()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_KeyedContainers(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)));
    const JSONDocument parsed = JSONDocument::parse(text);
    // A new Decoder is made over the same parsed root on each pass, so its construction is timed
    // but the parse is not.
    for (auto _ : state) benchmark::DoNotOptimize(decodeKeyframes(Decoder(parsed.root())));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The argument is the document size in MiB, passed to document() through state.range(0).
BENCHMARK(BM_Parse)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndWalk)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedContainers)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
