// Decoding and encoding speed of CGImage on a 1024 × 1024 picture, in bytes of input (or output)
// and in pixels per second.
#include "platform/coregraphics/CGImage.hpp"

#include <benchmark/benchmark.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using namespace tavelo;
// Times PNG and JPEG decoding and PNG encoding of one synthetic picture. The pixels are made once
// and kept in a shared image, from which the decoding benchmarks make their encoded input before
// the timed loop starts. A common helper then turns the iteration count and the encoded size into
// rates, so it must run after the loop.
constexpr int kSide = 1024;

// A picture with gradients and some noise, so that neither codec has it too easy.
std::vector<std::uint8_t> picture() {
    std::vector<std::uint8_t> rgba(std::size_t{kSide} * kSide * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same noise in
            // every run; the low bits of such a generator repeat quickly, so the blue channel
            // takes its value from the top byte.
            noise = noise * 1664525 + 1013904223;
            std::uint8_t* p = &rgba[(std::size_t(y) * kSide + x) * 4];
            p[0] = static_cast<std::uint8_t>(x / 4);
            // Stays between 28 and 228, so the cast cannot overflow.
            p[1] = static_cast<std::uint8_t>(128 + 100 * std::sin(y * 0.02));
            p[2] = static_cast<std::uint8_t>((noise >> 24) & 0x1f);
            p[3] = 255;
        }
    return rgba;
}

const CGImageRef& image() {
    static const CGImageRef image = CGImage::make(kSide, kSide, kSide * 4, picture());
    return image;
}

std::vector<std::uint8_t> jpegData() {
    const auto bytes = image()->bytes();
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Given a null buffer, libjpeg allocates one itself, and the pointer and size are final only
    // after jpeg_finish_compress; the caller must free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // Picks the defaults from in_color_space, which therefore has to be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bytes.data() + std::size_t{info.next_scanline} * kSide * 4);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void report(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
}

void DecodePNG(benchmark::State& state) {
    const std::vector<std::uint8_t> png = image()->pngData();
    for (auto _ : state) benchmark::DoNotOptimize(CGImage::decode(png));
    report(state, png.size());
}
BENCHMARK(DecodePNG)->Unit(benchmark::kMillisecond);

void DecodeJPEG(benchmark::State& state) {
    const std::vector<std::uint8_t> jpeg = jpegData();
    for (auto _ : state) benchmark::DoNotOptimize(CGImage::decode(jpeg));
    report(state, jpeg.size());
}
BENCHMARK(DecodeJPEG)->Unit(benchmark::kMillisecond);

void EncodePNG(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) size = image()->pngData().size();
    report(state, size);
}
BENCHMARK(EncodePNG)->Unit(benchmark::kMillisecond);

} // namespace
