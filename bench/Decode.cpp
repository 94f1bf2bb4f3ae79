// Whole-document decoding by both strategies against the raw JSON parse of the same bytes, on
// generated keyframe-heavy and path-heavy documents of about 1 MB and 20 MB, on small documents
// shaped like exported ones (2 KB to 200 KB) and on the fixtures.
// Counters: MB/s (bytes_per_second), vs_parse (decode time over the project's parse time),
// vs_simdjson (decode time over a bare DOM parse of the same bytes by one reused parser),
// exceptions thrown per decode, peak_memory (peak bytes allocated during one decode over the
// document size) and retained (bytes the decoded model keeps over the document size). The parses
// that the ratios divide by run next to every timed decode; memory is measured in one untimed
// decode, apart from the timed ones. What every document of a thread shares (the groups of
// defaults, the neutral transform) was made by earlier decodes and is not counted.
#include <benchmark/benchmark.h>

#include "platform/foundation/JSONDocument.hpp"
#include "support/Fixtures.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <simdjson.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Live and peak bytes of the allocations made while `counting` is on. The timed runs leave it
// off, so that they pay no more for an allocation than the bare parse they are compared with;
// one untimed run per benchmark measures the memory. Signed, since a block counted in one run
// may be freed in another.
std::atomic<bool> counting{false};
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};
std::atomic<std::size_t> thrownExceptions{0};

void* counted(void* pointer) {
    if (!pointer) throw std::bad_alloc();
    if (!counting.load(std::memory_order_relaxed)) return pointer;
    const auto size = static_cast<std::int64_t>(malloc_usable_size(pointer));
    const std::int64_t live = liveBytes.fetch_add(size) + size;
    std::int64_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return pointer;
}

void release(void* pointer) noexcept {
    if (!pointer) return;
    if (counting.load(std::memory_order_relaxed)) liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)));
    std::free(pointer);
}

// The peak during `run` and the bytes still live after it, over the bytes live before it.
struct MemoryUse {
    std::int64_t peak = 0;
    std::int64_t retained = 0;
};

template <typename Run>
MemoryUse measuredMemory(Run&& run) {
    const std::int64_t baseline = liveBytes.load();
    peakBytes.store(baseline);
    counting.store(true);
    run();
    counting.store(false);
    return {peakBytes.load() - baseline, liveBytes.load() - baseline};
}

void* alignedAllocation(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align);
}

} // namespace

void* operator new(std::size_t size) { return counted(std::malloc(std::max<std::size_t>(size, 1))); }
void* operator new[](std::size_t size) { return counted(std::malloc(std::max<std::size_t>(size, 1))); }
void* operator new(std::size_t size, std::align_val_t alignment) { return counted(alignedAllocation(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return counted(alignedAllocation(size, alignment)); }
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { release(pointer); }

// Every C++ throw passes here; counted, then handed to the runtime's own.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* thrown, std::type_info* type, void (*destructor)(void*)) {
    using Throw = void (*)(void*, std::type_info*, void (*)(void*));
    static const auto next = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    thrownExceptions.fetch_add(1);
    next(thrown, type, destructor);
    std::abort();
}
} // namespace __cxxabiv1

namespace {

using namespace tavelo;

void appendNumber(std::string& out, double value) {
    char buffer[32];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

double pseudoRandom(std::size_t seed) { return static_cast<double>((seed * 7919 + 104729) % 10007) / 37.0; }

// An animated property of `keyframes` eased records of 3D values.
void appendKeyframes(std::string& out, std::size_t seed, std::size_t keyframes) {
    out += R"({"a":1,"k":[)";
    for (std::size_t k = 0; k < keyframes; ++k) {
        const double v = pseudoRandom(seed + k);
        if (k) out += ',';
        out += R"({"t":)";
        appendNumber(out, static_cast<double>(k * 6));
        out += R"(,"s":[)";
        appendNumber(out, v);
        out += ',';
        appendNumber(out, v * 0.5);
        out += R"(,0],"i":{"x":[0.833],"y":[0.833]},"o":{"x":[0.167],"y":[0.167]},"ti":[0,0,0],"to":[0,0,0]})";
    }
    out += "]}";
}

// A path of `vertices` vertices.
void appendPath(std::string& out, std::size_t seed, std::size_t vertices) {
    std::string v, i, o;
    for (std::size_t k = 0; k < vertices; ++k) {
        const char* separator = k ? "," : "";
        v += separator;
        v += "[";
        appendNumber(v, pseudoRandom(seed + k));
        v += ",";
        appendNumber(v, pseudoRandom(seed + k + 1));
        v += "]";
        i += separator;
        i += "[-1.5,0.5]";
        o += separator;
        o += "[1.5,-0.5]";
    }
    out += R"({"c":true,"v":[)" + v + R"(],"i":[)" + i + R"(],"o":[)" + o + "]}";
}

enum class Kind { keyframes, paths };

std::string generatedDocument(Kind kind, std::size_t targetBytes) {
    std::string out = R"({"v":"5.7.4","fr":60,"ip":0,"op":180,"w":512,"h":512,"layers":[)";
    std::size_t layer = 0;
    while (out.size() < targetBytes) {
        if (layer) out += ',';
        out += R"({"ty":4,"nm":"Layer )" + std::to_string(layer) + R"(","ind":)" + std::to_string(layer + 1) +
               R"(,"ip":0,"op":180,"st":0,"ks":{"o":)";
        if (kind == Kind::keyframes) {
            appendKeyframes(out, layer, 12);
            out += R"(,"p":)";
            appendKeyframes(out, layer + 1, 12);
            out += R"(,"s":)";
            appendKeyframes(out, layer + 2, 12);
            out += R"(},"shapes":[{"ty":"gr","it":[{"ty":"el","p":{"k":[0,0]},"s":)";
            appendKeyframes(out, layer + 3, 12);
            out += R"(},{"ty":"fl","o":{"k":100},"c":{"k":[1,0.5,0,1]}}]}]})";
        } else {
            out += R"({"k":100},"p":{"k":[256,256,0]}},"shapes":[{"ty":"gr","it":[)";
            for (std::size_t shape = 0; shape < 4; ++shape) {
                out += R"({"ty":"sh","ks":{"k":[{"t":0,"s":[)";
                appendPath(out, layer + shape, 24);
                out += R"(]},{"t":90,"s":[)";
                appendPath(out, layer + shape + 7, 24);
                out += "]}]}},";
            }
            out += R"({"ty":"st","o":{"k":100},"c":{"k":[0,0,0,1]},"w":{"k":2}}]}]})";
        }
        ++layer;
    }
    out += R"(],"markers":[{"cm":"all","tm":0,"dr":180}]})";
    return out;
}

// Numbers as exporters write them: at most three decimals.
void appendRounded(std::string& out, double value) { appendNumber(out, std::round(value * 1000) / 1000); }

// A closed path of `vertices` vertices with curved tangents, as the constant value of "ks".
void appendExportedPath(std::string& out, std::size_t seed, std::size_t vertices) {
    std::string v, i, o;
    for (std::size_t k = 0; k < vertices; ++k) {
        const char* separator = k ? "," : "";
        const double tangent = pseudoRandom(seed + k) / 20;
        v += separator;
        v += '[';
        appendRounded(v, pseudoRandom(seed + k) - 135);
        v += ',';
        appendRounded(v, pseudoRandom(seed + k + 3) - 135);
        v += ']';
        i += separator;
        i += '[';
        appendRounded(i, -tangent);
        i += ',';
        appendRounded(i, tangent / 2);
        i += ']';
        o += separator;
        o += '[';
        appendRounded(o, tangent);
        o += ',';
        appendRounded(o, -tangent / 2);
        o += ']';
    }
    out += R"({"i":[)" + i + R"(],"o":[)" + o + R"(],"v":[)" + v + R"(],"c":true})";
}

// A layer transform: position and rotation keyframed with eased tangents, the rest constant.
void appendExportedTransform(std::string& out, std::size_t seed) {
    out += R"("ks":{"o":{"a":0,"k":100},"r":{"a":1,"k":[{"i":{"x":[0.667],"y":[1]},"o":{"x":[0.333],"y":[0]},"t":0,"s":[0]},{"t":45,"s":[)";
    appendRounded(out, pseudoRandom(seed) * 3);
    out += R"(]}]},"p":{"a":1,"k":[{"i":{"x":0.667,"y":1},"o":{"x":0.333,"y":0},"t":0,"s":[)";
    appendRounded(out, pseudoRandom(seed + 1) + 50);
    out += ',';
    appendRounded(out, pseudoRandom(seed + 2) + 80);
    out += R"(,0],"to":[)";
    appendRounded(out, pseudoRandom(seed + 3) / 10);
    out += R"(,0,0],"ti":[0,)";
    appendRounded(out, -pseudoRandom(seed + 4) / 10);
    out += R"(,0]},{"t":60,"s":[187.5,333.5,0]}]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}})";
}

void appendColor(std::string& out, std::size_t seed) {
    out += '[';
    appendRounded(out, pseudoRandom(seed) / 270);
    out += ',';
    appendRounded(out, pseudoRandom(seed + 1) / 270);
    out += ',';
    appendRounded(out, pseudoRandom(seed + 2) / 270);
    out += ",1]";
}

// A group of a path, a fill, a stroke and the group's transform.
void appendExportedGroup(std::string& out, std::size_t seed) {
    out += R"({"ty":"gr","it":[{"ind":0,"ty":"sh","ix":1,"ks":{"a":0,"k":)";
    appendExportedPath(out, seed, 6 + seed % 7);
    out += R"(,"ix":2},"nm":"Path 1","hd":false},{"ty":"fl","c":{"a":0,"k":)";
    appendColor(out, seed);
    out += R"(,"ix":4},"o":{"a":0,"k":100,"ix":5},"r":1,"bm":0,"nm":"Fill 1","hd":false},)";
    out += R"({"ty":"st","c":{"a":0,"k":)";
    appendColor(out, seed + 5);
    out += R"(,"ix":3},"o":{"a":0,"k":100,"ix":4},"w":{"a":0,"k":2,"ix":5},"lc":2,"lj":2,"bm":0,"nm":"Stroke 1","hd":false},)";
    out += R"({"ty":"tr","p":{"a":0,"k":[0,0],"ix":2},"a":{"a":0,"k":[0,0],"ix":1},"s":{"a":0,"k":[100,100],"ix":3},)"
           R"("r":{"a":0,"k":0,"ix":6},"o":{"a":0,"k":100,"ix":7},"sk":{"a":0,"k":0,"ix":4},"sa":{"a":0,"k":0,"ix":5},"nm":"Transform"}],)"
           R"("nm":"Group 1","np":3,"cix":2,"bm":0,"ix":1,"hd":false})";
}

// An ellipse filled with a three-stop gradient.
void appendExportedGradient(std::string& out) {
    out += R"({"ty":"gr","it":[{"d":1,"ty":"el","s":{"a":0,"k":[80,80],"ix":2},"p":{"a":0,"k":[0,0],"ix":3},"nm":"Ellipse Path 1","hd":false},)"
           R"({"ty":"gf","o":{"a":0,"k":100,"ix":10},"r":1,"bm":0,"g":{"p":3,"k":{"a":0,"k":[0,1,0.4,0,0.5,0.9,0.2,0.3,1,0.2,0.1,0.8],"ix":9}},)"
           R"("s":{"a":0,"k":[-40,0],"ix":5},"e":{"a":0,"k":[40,0],"ix":6},"t":1,"nm":"Gradient Fill 1","hd":false},)"
           R"({"ty":"tr","p":{"a":0,"k":[0,0],"ix":2},"a":{"a":0,"k":[0,0],"ix":1},"s":{"a":0,"k":[100,100],"ix":3},)"
           R"("r":{"a":0,"k":0,"ix":6},"o":{"a":0,"k":100,"ix":7},"nm":"Transform"}],"nm":"Ellipse 1","np":2,"cix":2,"bm":0,"ix":2,"hd":false})";
}

void appendLayerHeader(std::string& out, int type, std::size_t index) {
    out += R"({"ddd":0,"ind":)" + std::to_string(index + 1) + R"(,"ty":)" + std::to_string(type) + R"(,"nm":"Layer )" +
           std::to_string(index) + R"(","sr":1,)";
    appendExportedTransform(out, index);
    out += R"(,"ao":0,"ip":0,"op":90,"st":0,"bm":0)";
}

// Layers in turn: shapes, shapes with a gradient, a precomposition, a text (the first `kinds` of
// these).
void appendExportedLayer(std::string& out, std::size_t index, std::size_t kinds) {
    switch (index % kinds) {
    case 0:
    case 1:
        appendLayerHeader(out, 4, index);
        out += R"(,"shapes":[)";
        appendExportedGroup(out, index);
        out += ',';
        if (index % kinds == 1) appendExportedGradient(out);
        else appendExportedGroup(out, index + 11);
        out += "]}";
        return;
    case 2:
        appendLayerHeader(out, 0, index);
        out += R"(,"refId":"comp_0","w":200,"h":200})";
        return;
    default:
        appendLayerHeader(out, 5, index);
        out += R"(,"t":{"d":{"k":[{"s":{"s":24,"f":"Sans-Bold","t":"Hi","j":0,"tr":0,"lh":28.8,"ls":0,"fc":[0.2,0.2,0.2]},"t":0}]},)"
               R"("p":{},"m":{"g":1,"a":{"a":0,"k":[0,0],"ix":2}},"a":[]}})";
        return;
    }
}

// A document of about `targetBytes` in the shape exporters write: from 8 KB on, a
// precomposition asset, a font and its glyphs; then layers until the size is reached.
std::string exportedDocument(std::size_t targetBytes) {
    std::string out = R"({"v":"5.7.4","fr":30,"ip":0,"op":90,"w":375,"h":667,"nm":"Exported","ddd":0,"assets":[)";
    const bool withAssets = targetBytes >= (std::size_t{8} << 10);
    if (withAssets) {
        out += R"({"id":"comp_0","nm":"Badge","layers":[)";
        appendLayerHeader(out, 4, 0);
        out += R"(,"shapes":[)";
        appendExportedGroup(out, 3);
        out += R"(]}]})";
    }
    out += "]";
    if (withAssets) {
        out += R"(,"fonts":{"list":[{"fName":"Sans-Bold","fFamily":"Sans","fStyle":"Bold","ascent":72.5}]},"chars":[)";
        for (const char* ch : {"H", "i"}) {
            if (*ch == 'i') out += ',';
            out += R"({"ch":")" + std::string(ch) +
                   R"(","size":24,"style":"Bold","w":30,"data":{"shapes":[{"ty":"gr","it":[{"ind":0,"ty":"sh","ks":{"a":0,"k":)";
            appendExportedPath(out, static_cast<std::size_t>(*ch), 8);
            out += R"(},"nm":")" + std::string(ch) + R"("}],"nm":")" + std::string(ch) + R"(","np":2,"cix":2,"bm":0}]},"fFamily":"Sans"})";
        }
        out += "]";
    }
    out += R"(,"layers":[)";
    const std::string tail = R"(],"markers":[{"tm":0,"cm":"intro","dr":30}]})";
    for (std::size_t layer = 0; layer == 0 || out.size() + tail.size() < targetBytes; ++layer) {
        if (layer) out += ',';
        appendExportedLayer(out, layer, withAssets ? 4 : 2);
    }
    return out + tail;
}

struct Document {
    std::string name;
    std::string text;
};

std::vector<Document>& documents() {
    static std::vector<Document> all = [] {
        std::vector<Document> list = {
            {"keyframes_1MB", generatedDocument(Kind::keyframes, std::size_t{1} << 20)},
            {"keyframes_20MB", generatedDocument(Kind::keyframes, std::size_t{20} << 20)},
            {"paths_1MB", generatedDocument(Kind::paths, std::size_t{1} << 20)},
            {"paths_20MB", generatedDocument(Kind::paths, std::size_t{20} << 20)},
            {"exported_2KB", exportedDocument(std::size_t{2} << 10)},
            {"exported_15KB", exportedDocument(std::size_t{15} << 10)},
            {"exported_60KB", exportedDocument(std::size_t{60} << 10)},
            {"exported_200KB", exportedDocument(std::size_t{200} << 10)},
        };
        for (const char* fixture : {"shapes.json", "text.json", "assets.json"}) list.push_back({fixture, test::fixtureText(fixture)});
        return list;
    }();
    return all;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::span<const std::uint8_t> bytes(const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void BM_Parse(benchmark::State& state, std::size_t index) {
    const Document& document = documents()[index];
    for (auto _ : state) benchmark::DoNotOptimize(JSONDocument::parse(document.text));
    const MemoryUse memory = measuredMemory([&] { benchmark::DoNotOptimize(JSONDocument::parse(document.text)); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.text.size()));
    state.counters["peak_memory"] = static_cast<double>(memory.peak) / static_cast<double>(document.text.size());
}

// Each iteration times a bare DOM parse of the same bytes by one reused parser (the floor a new
// user would measure), the project's parse and the decode, one after the other, so that the
// three meet the same machine and the ratios compare like with like. The reported time is the
// decode's alone.
void BM_Decode(benchmark::State& state, std::size_t index, DecodingStrategy strategy) {
    static simdjson::dom::parser parser;
    const Document& document = documents()[index];
    // The parser grows its buffers on first sight of a larger document: not part of a parse.
    if (parser.parse(document.text.data(), document.text.size()).error()) std::abort();
    const std::size_t thrownBefore = thrownExceptions.load();
    double seconds = 0;
    double parseTotal = 0;
    double simdjsonTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        simdjson::dom::element root;
        if (parser.parse(document.text.data(), document.text.size()).get(root)) std::abort();
        benchmark::DoNotOptimize(root);
        simdjsonTotal += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(JSONDocument::parse(document.text));
        parseTotal += secondsSince(start);
        start = Clock::now();
        auto animation = TaveloAnimation::from(bytes(document.text), strategy);
        const double decode = secondsSince(start);
        seconds += decode;
        state.SetIterationTime(decode);
        benchmark::DoNotOptimize(animation);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double thrown = static_cast<double>(thrownExceptions.load() - thrownBefore);
    std::shared_ptr<const TaveloAnimation> kept;
    const MemoryUse memory = measuredMemory([&] { kept = TaveloAnimation::from(bytes(document.text), strategy); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.text.size()));
    const double size = static_cast<double>(document.text.size());
    state.counters["vs_parse"] = seconds / parseTotal;
    state.counters["vs_simdjson"] = seconds / simdjsonTotal;
    state.counters["exceptions"] = thrown / iterations;
    state.counters["peak_memory"] = static_cast<double>(memory.peak) / size;
    state.counters["retained"] = static_cast<double>(memory.retained) / size;
    state.counters["document_bytes"] = size;
}

const bool registered = [] {
    for (std::size_t index = 0; index < documents().size(); ++index) {
        const std::string& name = documents()[index].name;
        benchmark::RegisterBenchmark(("BM_Parse/" + name).c_str(), BM_Parse, index)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DecodeDictionary/" + name).c_str(), BM_Decode, index,
                                     DecodingStrategy::dictionaryBased)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DecodeLegacy/" + name).c_str(), BM_Decode, index,
                                     DecodingStrategy::legacyCodable)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
