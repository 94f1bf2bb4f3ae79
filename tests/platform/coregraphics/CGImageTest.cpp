/*
 * Exercises making, encoding and decoding of RGBA images against data produced on the spot, so no
 * fixture files are needed. Helpers draw pixel patterns and encode them through CGImage, libpng or
 * libjpeg; the tests then decode the result and compare pixels, or damage chosen header and data
 * bytes and look at the message of the thrown CGImageError. Patched PNG headers get a fresh
 * checksum where the test is about the claimed size, since otherwise the checksum alone would make
 * the data invalid. Limits are tried on both sides of their boundary.
 */
#include "platform/coregraphics/CGImage.hpp"

#include <gtest/gtest.h>
#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tavelo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A premultiplied test pattern: every pixel differs, alpha varies over the columns.
CGImageRef pattern(std::size_t width, std::size_t height, bool opaque = false) {
    // Rows are packed without padding, four bytes per pixel, which matches the width * 4 passed to
    // make below.
    Bytes bytes(width * height * 4);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[(y * width + x) * 4];
            const unsigned a = opaque ? 255 : (x * 97 + 40) % 256;
            // Each colour is scaled by alpha after the wrap to 0...255, and integer division
            // rounds down, so no colour exceeds its alpha. At (0, 0) alpha is 40 and the third
            // byte is 128 * 40 / 255 = 20. With alpha 255 the colours stay as they are.
            p[0] = static_cast<std::uint8_t>((x * 31 + y * 7) % 256 * a / 255);
            p[1] = static_cast<std::uint8_t>((y * 53) % 256 * a / 255);
            p[2] = static_cast<std::uint8_t>(128 * a / 255);
            p[3] = static_cast<std::uint8_t>(a);
        }
    return CGImage::make(width, height, width * 4, std::move(bytes));
}

// A smooth opaque gradient, which JPEG keeps within a few levels.
Bytes gradientRGB(int width, int height) {
    Bytes rgb(static_cast<std::size_t>(width * height * 3));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
            // The ramp reaches exactly 255 at the last column. Width and height must both be at
            // least 2, or these divisions are by zero.
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = 100;
        }
    return rgb;
}

// Compresses tightly packed 8-bit samples in memory, one component for grey or three for RGB. The
// calls follow libjpeg's required order: error handler before create, image description before
// defaults, and quality or progression after defaults, which would overwrite them. The standard
// error handler ends the process on a fatal error, so this is only for input known to be good.
Bytes encodeJPEG(const Bytes& pixels, int width, int height, int components, bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer and size 0 makes the library allocate the output and grow it as
    // needed. It belongs to the caller afterwards, hence the free below.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, but compression only reads the samples.
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[info.next_scanline * static_cast<std::size_t>(width * components)]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and stores the final buffer address and size, so neither
    // may be used before this call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Other PNG layouts, through libpng's simplified writer.
Bytes encodePNG(const Bytes& pixels, int width, int height, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    // With no output buffer the writer only reports how many bytes it needs. The second call
    // writes them and sets size to the count really used. A row stride of 0 means rows without
    // padding.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Turns the outcome of a decode into text that tests can search. Only CGImageError is caught, so
// an exception of another type escapes and fails the calling test.
std::string errorOf(std::span<const std::uint8_t> data, const CGImageDecodingLimits& limits = {}) {
    try {
        CGImage::decode(data, limits);
    } catch (const CGImageError& error) {
        return error.what();
    }
    return "";
}

// The CRC-32 that PNG stores after each chunk, computed bit by bit, so a test can alter a header
// and still present a matching checksum.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xffffffff;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG integers have their most significant byte first: 8193 is written as 00 00 20 01.
void putBigEndian(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

TEST(CGImageTest, MakeChecksSizes) {
    struct Case {
        std::size_t width, height, bytesPerRow, size;
        bool made;
    };
    // The last row needs only its pixels, not its padding: two rows of 12 bytes holding 8 bytes of
    // pixels need 12 + 8 = 20, so 20 is enough and 19 is not. A row of 7 bytes cannot hold two
    // pixels, however large the buffer is.
    const Case cases[] = {
        {2, 2, 8, 16, true},  {2, 2, 12, 20, true}, {2, 2, 12, 19, false}, {2, 2, 7, 16, false},
        {0, 2, 8, 16, false}, {2, 0, 8, 16, false}, {1, 1, 4, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGImage::make(c.width, c.height, c.bytesPerRow, Bytes(c.size)) != nullptr, c.made)
            << c.width << "×" << c.height << " rows of " << c.bytesPerRow << " in " << c.size;
}

TEST(CGImageTest, PNGRoundTripIsExact) {
    const CGImageRef image = pattern(7, 5);
    const CGImageRef back = CGImage::decode(image->pngData());
    ASSERT_EQ(back->width(), 7u);
    ASSERT_EQ(back->height(), 5u);
    // Decoded rows are packed, 7 * 4 = 28, the same layout pattern uses. This lets the byte ranges
    // be compared whole.
    EXPECT_EQ(back->bytesPerRow(), 28u);
    EXPECT_TRUE(std::ranges::equal(back->bytes(), image->bytes()));

    // Padding at the end of rows is not written.
    Bytes padded(3 * 16);
    // Sets pixel (1, 0) in the first row. Each 16-byte row holds 12 bytes of pixels and 4 of
    // padding, so the decoded rows come back 12 bytes long.
    padded[4 * 1 + 3] = 255;
    padded[4 * 1] = 200;
    const CGImageRef strided = CGImage::make(3, 3, 16, padded);
    const CGImageRef decoded = CGImage::decode(strided->pngData());
    EXPECT_EQ(decoded->pixel(1, 0)[0], 200);
    EXPECT_EQ(decoded->pixel(1, 0)[3], 255);
    EXPECT_EQ(decoded->bytesPerRow(), 12u);
}

TEST(CGImageTest, PNGLayoutsBecomePremultipliedRGBA) {
    struct Case {
        const char* name;
        png_uint_32 format;
        Bytes pixels;  // two pixels
        std::uint8_t expected[8];
    };
    // Grey is copied to all three colours, a missing alpha becomes 255, and straight alpha is
    // multiplied in: 200 * 128 / 255 gives 100, and 100 * 51 / 255 gives 20. Alpha 0 clears the
    // colours even when the source held 255.
    const Case cases[] = {
        {"gray", PNG_FORMAT_GRAY, {10, 200}, {10, 10, 10, 255, 200, 200, 200, 255}},
        {"gray and alpha", PNG_FORMAT_GA, {200, 128, 255, 0}, {100, 100, 100, 128, 0, 0, 0, 0}},
        {"RGB", PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGBA", PNG_FORMAT_RGBA, {255, 0, 100, 51, 9, 9, 9, 255}, {51, 0, 20, 51, 9, 9, 9, 255}},
        {"palette", PNG_FORMAT_RGB | PNG_FORMAT_FLAG_COLORMAP, {0, 1}, {7, 8, 9, 255, 70, 80, 90, 255}},
    };
    for (const Case& c : cases) {
        Bytes png;
        // encodePNG passes no colour map, so the palette case makes its own two-pass call. Its
        // pixels are indexes into the two RGB entries.
        if (c.format & PNG_FORMAT_FLAG_COLORMAP) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            image.width = 2;
            image.height = 1;
            image.format = c.format;
            image.colormap_entries = 2;
            const std::uint8_t colormap[] = {7, 8, 9, 70, 80, 90};
            png_alloc_size_t size = 0;
            ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, c.pixels.data(), 0, colormap));
            png.resize(size);
            ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, c.pixels.data(), 0, colormap));
        } else {
            png = encodePNG(c.pixels, 2, 1, c.format);
        }
        const CGImageRef image = CGImage::decode(png);
        ASSERT_TRUE(image) << c.name;
        ASSERT_EQ(image->bytes().size(), 8u) << c.name;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(image->bytes()[i], c.expected[i]) << c.name << ", byte " << i;
    }
}

TEST(CGImageTest, JPEGRoundTripWithinTolerance) {
    // Both are constants known at compile time, which is what allows the braced conversions to
    // std::size_t below without a narrowing error.
    const int width = 33, height = 17;
    const Bytes rgb = gradientRGB(width, height);
    Bytes gray(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < gray.size(); ++i) gray[i] = rgb[i * 3];
    struct Case {
        const char* name;
        Bytes jpeg;
        int components;
    };
    const Case cases[] = {
        {"baseline", encodeJPEG(rgb, width, height, 3, false), 3},
        {"progressive", encodeJPEG(rgb, width, height, 3, true), 3},
        {"grayscale", encodeJPEG(gray, width, height, 1, false), 1},
    };
    for (const Case& c : cases) {
        const CGImageRef image = CGImage::decode(c.jpeg);
        ASSERT_EQ(image->width(), std::size_t{width}) << c.name;
        ASSERT_EQ(image->height(), std::size_t{height}) << c.name;
        int worst = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto p = image->pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
                EXPECT_EQ(p[3], 255);
                const std::size_t i = static_cast<std::size_t>(y * width + x);
                for (int k = 0; k < 3; ++k) {
                    // A grey source must come back with the same value in all three colours, so
                    // each is compared with the single grey sample.
                    const int expected = c.components == 1 ? gray[i] : rgb[i * 3 + static_cast<std::size_t>(k)];
                    // Keeps the largest difference over the whole image, giving one tolerance
                    // check per encoding instead of one per sample.
                    worst = std::max(worst, std::abs(p[static_cast<std::size_t>(k)] - expected));
                }
            }
        EXPECT_LE(worst, 8) << c.name;
    }
}

TEST(CGImageTest, PixelBudgetIsCheckedFromTheHeader) {
    const Bytes png = pattern(100, 20)->pngData();
    const Bytes jpeg = encodeJPEG(gradientRGB(100, 20), 100, 20, 3, false);
    // 100 * 20 is 2000 pixels, so 1999 is one too few, and 2000 just suffices because the limit
    // itself is allowed.
    const CGImageDecodingLimits limits{.maxPixels = 1999};
    for (const Bytes* data : {&png, &jpeg}) {
        const std::string error = errorOf(*data, limits);
        EXPECT_NE(error.find("100 × 20 pixels is over the limit of 1999 pixels"), std::string::npos) << error;
        EXPECT_EQ(errorOf(*data, {.maxPixels = 2000}), "");
    }

    // A header claiming 8193 × 8192 pixels is refused under the default limit before any pixel
    // memory is taken.
    Bytes huge = png;
    // The signature takes 8 bytes, then the header chunk has its length at 8, type at 12, width at
    // 16, height at 20 and checksum at 29. The checksum covers the type and 13 data bytes, 17 in
    // all. 8193 × 8192 exceeds the default limit of 8192 × 8192 by one column.
    putBigEndian(&huge[16], 8193);
    putBigEndian(&huge[20], 8192);
    putBigEndian(&huge[29], crc32(&huge[12], 17));
    EXPECT_NE(errorOf(huge).find("PNG image of 8193 × 8192 pixels is over the limit of 67108864 pixels"),
              std::string::npos)
        << errorOf(huge);
}

TEST(CGImageTest, EncodedSizeAndScanLimits) {
    const Bytes png = pattern(4, 4)->pngData();
    // One byte below the real size must fail and the exact size must pass, so the limit is
    // inclusive.
    EXPECT_NE(errorOf(png, {.maxEncodedBytes = png.size() - 1}).find("bytes is over the limit"), std::string::npos);
    EXPECT_EQ(errorOf(png, {.maxEncodedBytes = png.size()}), "");

    const Bytes progressive = encodeJPEG(gradientRGB(16, 16), 16, 16, 3, true);
    // Progressive encoding splits the picture over several scans: more than 2 here, but no more
    // than 20.
    EXPECT_NE(errorOf(progressive, {.maxJPEGScans = 2}).find("more than 2 scans"), std::string::npos);
    EXPECT_EQ(errorOf(progressive, {.maxJPEGScans = 20}), "");
}

TEST(CGImageTest, TruncatedDataIsAnError) {
    const Bytes png = pattern(9, 9)->pngData();
    const Bytes jpeg = encodeJPEG(gradientRGB(24, 24), 24, 24, 3, false);
    for (const Bytes* data : {&png, &jpeg}) {
        // The lengths stop at nothing, at a bare JPEG start marker, after the PNG signature,
        // inside the early headers, half way, and one byte before the end. That last cut removes
        // part of the PNG end chunk's checksum or of the JPEG end marker.
        for (std::size_t length : {std::size_t{0}, std::size_t{2}, std::size_t{8}, std::size_t{30},
                                   data->size() / 2, data->size() - 1}) {
            const std::string error = errorOf(std::span(*data).first(length));
            EXPECT_FALSE(error.empty()) << "length " << length;
        }
    }
    EXPECT_NE(errorOf(std::span(png).first(png.size() / 2)).find("truncated at byte"), std::string::npos);
    EXPECT_NE(errorOf(std::span(jpeg).first(jpeg.size() / 2)).find("truncated at byte"), std::string::npos);
    EXPECT_EQ(errorOf(Bytes{'G', 'I', 'F', '8', '9', 'a'}), "image data is neither PNG nor JPEG (at byte 0)");
}

// The offset of a JPEG marker segment of the given type, and of the byte after it.
std::pair<std::size_t, std::size_t> jpegSegment(const Bytes& jpeg, std::uint8_t marker) {
    // Starts after the two-byte start marker. The length field counts itself but not the two
    // marker bytes, so length bytes 00 10 at i = 2 give an end of 2 + 2 + 16 = 20. The walk works
    // only as far as the scan header, because the compressed data after it carries no lengths.
    for (std::size_t i = 2; i + 3 < jpeg.size();) {
        const std::size_t end = i + 2 + (std::size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
        if (jpeg[i + 1] == marker) return {i, end};
        i = end;
    }
    ADD_FAILURE() << "no marker " << int{marker};
    return {jpeg.size(), jpeg.size()};
}

// The library fills scan data that stops early with grey and only warns; with the end marker in
// place such a file looks whole.
TEST(CGImageTest, ScanDataCutShortIsAnError) {
    const Bytes jpeg = encodeJPEG(gradientRGB(64, 64), 64, 64, 3, false);
    // 0xda marks the scan header, so its end is the first byte of compressed data. 0xc0 is the
    // frame header of a baseline JPEG, which is why this image must not be encoded as progressive.
    const std::size_t scan = jpegSegment(jpeg, 0xda).second;
    const std::size_t frame = jpegSegment(jpeg, 0xc0).first;
    // Makes sure that keeping 40 bytes really cuts the scan short. It also stops the test when no
    // scan header was found.
    ASSERT_LT(scan + 40, jpeg.size());
    // Keeps all headers and the given number of scan bytes, then appends the end marker ff d9.
    const auto ended = [&](std::size_t scanBytes) {
        Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(scan + scanBytes));
        cut.insert(cut.end(), {0xff, 0xd9});
        return cut;
    };
    // A frame header that claims far more pixels (2000 × 2000) than the scan data holds.
    Bytes large = jpeg;
    // After the marker, length and precision, 2 + 2 + 1 bytes, come the height at 5 and the width
    // at 7, high byte first. 0x07d0 is 2000.
    for (const std::size_t at : {frame + 5, frame + 7}) large[at] = 0x07, large[at + 1] = 0xd0;
    for (const Bytes& data : {ended(0), ended(40), large}) {
        const std::string error = errorOf(data);
        EXPECT_NE(error.find("JPEG data is not valid at byte"), std::string::npos) << error;
        EXPECT_NE(error.find("premature end of data segment"), std::string::npos) << error;
    }
    // The untouched data decodes, so the errors above come from the edits alone.
    EXPECT_EQ(errorOf(jpeg), "");
}

// A header that claims more pixels than the data can hold is refused before the pixels are
// taken; so are the sizes no image has. Each as a 9 x 9 image with its header rewritten.
TEST(CGImageTest, PNGHeaderClaimingMoreThanTheDataHoldsIsAnError) {
    const Bytes png = pattern(9, 9)->pngData();
    struct Case {
        const char* name;
        std::uint32_t width, height;
        std::string error;
    };
    // 8192 × 8192 is exactly the default pixel limit, so that case passes the budget and must be
    // stopped by comparing the claim with the data. 2^31-1 × 1 is over the budget, yet is expected
    // to be reported as invalid data, not as over the limit.
    const Case cases[] = {
        {"8192 x 8192", 8192, 8192, "PNG data is cut short: its header claims 8192 × 8192 pixels, more than its "},
        {"4096 x 4096, within the pixel limit", 4096, 4096, "PNG data is cut short: its header claims 4096 × 4096 "},
        {"a row of 65536, within what the data may hold", 65536, 1, "PNG data is not valid at byte"},
        {"0 x 0", 0, 0, "PNG data is not valid at byte"},
        {"2^31-1 x 1", 0x7fffffff, 1, "PNG data is not valid at byte"},
        {"10 x 10, one row more than held", 10, 10, "PNG data is not valid at byte"},
    };
    for (const Case& c : cases) {
        Bytes claiming = png;
        putBigEndian(&claiming[16], c.width);
        putBigEndian(&claiming[20], c.height);
        putBigEndian(&claiming[29], crc32(&claiming[12], 17));
        const std::string error = errorOf(claiming);
        // Finding the text at 0 means the message begins with it, so the wording of the leading
        // reason is fixed while the tail may vary.
        EXPECT_EQ(error.find(c.error), 0u) << c.name << ": " << error;
    }
}

TEST(CGImageTest, CorruptDataNeverCrashes) {
    const Bytes png = pattern(9, 9)->pngData();
    const Bytes jpeg = encodeJPEG(gradientRGB(24, 24), 24, 24, 3, true);
    // Every PNG chunk is checksummed, so any flipped byte past the signature is caught.
    for (std::size_t i = 8; i < png.size(); ++i) {
        // A fresh copy for each pass keeps the damage to one byte, and xor with a nonzero mask
        // guarantees that the byte changes.
        Bytes bad = png;
        bad[i] ^= 0x5a;
        EXPECT_FALSE(errorOf(bad).empty()) << "byte " << i;
    }
    // JPEG entropy data has no checksum: a flip may decode to other pixels, but never crashes.
    for (std::size_t i = 2; i < jpeg.size(); ++i) {
        Bytes bad = jpeg;
        bad[i] ^= 0x5a;
        // The result is dropped on purpose, since both an error and a decoded image are
        // acceptable. An exception other than CGImageError would still fail the test.
        errorOf(bad);
    }
    Bytes header = png;
    header[16] ^= 0x80;  // width with the top bit set, invalid in PNG
    EXPECT_NE(errorOf(header).find("not valid at byte"), std::string::npos) << errorOf(header);
}

TEST(CGImageTest, Files) {
    const std::filesystem::path dir = testing::TempDir();
    const std::filesystem::path file = dir / "cgimage-test.png";
    const CGImageRef image = pattern(3, 3);
    image->writePNG(file);
    const CGImageRef back = CGImage::decode(file);
    EXPECT_TRUE(std::ranges::equal(back->bytes(), image->bytes()));
    std::filesystem::remove(file);
    try {
        CGImage::decode(dir / "no-such-image.png");
        ADD_FAILURE() << "a missing file decoded";
    } catch (const CGImageError& error) {
        // The message has to name the path, so that a failed load can be traced to its file.
        EXPECT_NE(std::string(error.what()).find("no-such-image.png"), std::string::npos);
    }
}

} // namespace
} // namespace tavelo
