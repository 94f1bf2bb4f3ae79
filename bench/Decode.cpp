// Whole-document decoding by both strategies against the raw JSON parse of the same bytes, on
// generated keyframe-heavy and path-heavy documents of about 1 MB and 20 MB and on the fixtures.
// Counters: MB/s (bytes_per_second), vs_parse (decode time over parse time), exceptions thrown
// per decode, and peak_memory (peak bytes allocated during one decode over the document size).
#include <benchmark/benchmark.h>

#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Live and peak bytes of every allocation of the program.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<std::size_t> thrownExceptions{0};

void* counted(void* pointer) {
    if (!pointer) throw std::bad_alloc();
    const std::size_t live = liveBytes.fetch_add(malloc_usable_size(pointer)) + malloc_usable_size(pointer);
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return pointer;
}

void release(void* pointer) noexcept {
    if (!pointer) return;
    liveBytes.fetch_sub(malloc_usable_size(pointer));
    std::free(pointer);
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

std::string readFixture(const std::string& name) {
    std::ifstream file(std::string(TAVELO_SOURCE_DIR) + "/fixtures/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Document {
    std::string name;
    std::string text;
    double parseSeconds = 0;
};

std::vector<Document>& documents() {
    static std::vector<Document> all = [] {
        std::vector<Document> list = {
            {"keyframes_1MB", generatedDocument(Kind::keyframes, std::size_t{1} << 20)},
            {"keyframes_20MB", generatedDocument(Kind::keyframes, std::size_t{20} << 20)},
            {"paths_1MB", generatedDocument(Kind::paths, std::size_t{1} << 20)},
            {"paths_20MB", generatedDocument(Kind::paths, std::size_t{20} << 20)},
        };
        for (const char* fixture : {"shapes.json", "text.json", "assets.json"}) list.push_back({fixture, readFixture(fixture)});
        return list;
    }();
    return all;
}

// The best of a few raw parses: the yardstick of the decode counters.
double parseSeconds(const std::string& text) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(JSONDocument::parse(text));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

std::span<const std::uint8_t> bytes(const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void BM_Parse(benchmark::State& state, std::size_t index) {
    const Document& document = documents()[index];
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t baseline = liveBytes.load();
        peakBytes.store(baseline);
        benchmark::DoNotOptimize(JSONDocument::parse(document.text));
        peak = std::max(peak, peakBytes.load() - baseline);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.text.size()));
    state.counters["peak_memory"] = static_cast<double>(peak) / static_cast<double>(document.text.size());
}

void BM_Decode(benchmark::State& state, std::size_t index, DecodingStrategy strategy) {
    Document& document = documents()[index];
    if (document.parseSeconds == 0) document.parseSeconds = parseSeconds(document.text);
    const std::size_t thrownBefore = thrownExceptions.load();
    std::size_t peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        const std::size_t baseline = liveBytes.load();
        peakBytes.store(baseline);
        const auto start = std::chrono::steady_clock::now();
        auto animation = TaveloAnimation::from(bytes(document.text), strategy);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = std::max(peak, peakBytes.load() - baseline);
        benchmark::DoNotOptimize(animation);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.text.size()));
    state.counters["vs_parse"] = seconds / iterations / document.parseSeconds;
    state.counters["exceptions"] = static_cast<double>(thrownExceptions.load() - thrownBefore) / iterations;
    state.counters["peak_memory"] = static_cast<double>(peak) / static_cast<double>(document.text.size());
}

const bool registered = [] {
    for (std::size_t index = 0; index < documents().size(); ++index) {
        const std::string& name = documents()[index].name;
        benchmark::RegisterBenchmark(("BM_Parse/" + name).c_str(), BM_Parse, index)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DecodeDictionary/" + name).c_str(), BM_Decode, index,
                                     DecodingStrategy::dictionaryBased)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DecodeLegacy/" + name).c_str(), BM_Decode, index,
                                     DecodingStrategy::legacyCodable)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
