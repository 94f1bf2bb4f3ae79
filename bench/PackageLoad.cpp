// Loading the fixture package (unpacking into the temporary directory, decoding its two
// documents and its image, removing the files) against decoding the same two documents from
// memory. Counters: vs_decode (package load time over the decode time of its documents).
#include <benchmark/benchmark.h>

#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/packages/DotTaveloFile.hpp"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> readFixture(const std::string& name) {
    std::ifstream file(std::string(TAVELO_SOURCE_DIR) + "/fixtures/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

double decodeSeconds(const std::vector<std::vector<std::uint8_t>>& documents) {
    constexpr int kRuns = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < kRuns; ++run) {
        for (const auto& document : documents) {
            benchmark::DoNotOptimize(tavelo::TaveloAnimation::from(document, tavelo::DecodingStrategy::dictionaryBased));
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
}

void BM_PackageLoad(benchmark::State& state) {
    const std::vector<std::uint8_t> package = readFixture("shapes.tavelo");
    const double floor = decodeSeconds({readFixture("shapes.json"), readFixture("text.json")});
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tavelo::DotTaveloFile::make(package, "shapes.tavelo"));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * package.size()));
    state.counters["vs_decode"] = seconds / static_cast<double>(state.iterations()) / floor;
}
BENCHMARK(BM_PackageLoad);

} // namespace
