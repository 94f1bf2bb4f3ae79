/*
 * Decodes PNG and JPEG bytes into premultiplied RGBA bitmaps and encodes such bitmaps as PNG. A
 * decode checks the encoded size, picks a format by signature and runs the library on a state
 * struct owned by the caller. Pixel limits are checked between reading the header and allocating
 * the pixels. Library callbacks store a message in that struct and jump back to the setjmp point,
 * where the library's memory is released and false is returned. Only then, outside the library's
 * frames, is the message thrown as a CGImageError.
 */
#include "platform/coregraphics/CGImage.hpp"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <string>

namespace tavelo {

namespace {

std::string overBudget(const char* format, std::uint64_t width, std::uint64_t height, std::uint64_t limit) {
    return std::string(format) + " image of " + std::to_string(width) + " × " + std::to_string(height) +
           " pixels is over the limit of " + std::to_string(limit) + " pixels";
}

// Scales colour by alpha in place, rounding to nearest: 200 at alpha 128 gives (25600 + 127) / 255
// = 100. Alpha 255 would leave the colour as it is, so those pixels are skipped.
void premultiply(std::vector<std::uint8_t>& rgba) noexcept {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

// Leaves the vector empty, rather than throwing, when memory runs out: the decoders must not
// unwind through the libraries' longjmp frames.
template <typename T>
bool allocate(std::vector<T>& v, std::size_t count) noexcept {
    try {
        v.resize(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Deflate makes at most this many bytes of one compressed byte (a long run of one byte).
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// ---- PNG reading. libpng reports errors by longjmp, so the state it may abandon lives in this
// struct, created before setjmp, and no C++ object with a destructor is made after it.

struct PNGRead {
    // A view of the caller's bytes, which must outlive the read; offset counts those already
    // handed to libpng and never passes the end.
    std::span<const std::uint8_t> data;
    std::size_t offset = 0;
    std::uint64_t maxPixels = 0;
    std::string error;
    std::vector<std::uint8_t> pixels;
    // Each entry points into pixels, so pixels must not be resized once these are filled.
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
};

// libpng requires that its error handler does not return. A message stored earlier is kept, since
// it is nearer to the cause.
void pngReadError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PNGRead*>(png_get_error_ptr(png));
    if (read->error.empty())
        read->error = "PNG data is not valid at byte " + std::to_string(read->offset) + ": " + message;
    png_longjmp(png, 1);
}

void pngIgnoreWarning(png_structp, png_const_charp) {}

void pngReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* read = static_cast<PNGRead*>(png_get_io_ptr(png));
    // Comparing with what is left, rather than adding length to offset, cannot wrap round. With
    // 100 bytes, offset 90 and a request for 20, only 10 remain and the read ends as truncated.
    if (read->data.size() - read->offset < length) {
        read->error = "PNG data is truncated at byte " + std::to_string(read->data.size());
        png_longjmp(png, 1);
    }
    std::memcpy(out, read->data.data() + read->offset, length);
    read->offset += length;
}

// Reads the header, checks its claims, sets the conversions, then allocates and reads the rows.
// That order matters: nothing sized by the header is allocated here before both checks on it have
// passed.
bool readPNG(PNGRead& read) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, pngReadError, pngIgnoreWarning);
    if (!png) {
        read.error = "PNG decoder could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and a non-zero value after any later png_longjmp, so this
    // block is the shared cleanup for every failure below. A null info skips setjmp and comes here
    // directly.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (read.error.empty()) read.error = "PNG decoder could not start";
        return false;
    }
    png_set_read_fn(png, &read, pngReadBytes);
    png_read_info(png, info);
    read.width = png_get_image_width(png, info);
    read.height = png_get_image_height(png, info);
    // Both factors are 32-bit; widening one first keeps the product exact in 64 bits.
    if (std::uint64_t{read.width} * read.height > read.maxPixels) {
        read.error = overBudget("PNG", read.width, read.height, read.maxPixels);
        png_longjmp(png, 1);
    }
    // The rows as stored (a filter byte each) cannot come out of fewer compressed bytes than
    // this: a header that claims more is refused before the pixels are allocated.
    const std::uint64_t stored = (std::uint64_t{png_get_rowbytes(png, info)} + 1) * read.height;
    // A file of 100 bytes can hold at most 103200 stored bytes. A header claiming 1000 × 1000
    // pixels of 8-bit RGBA needs (4000 + 1) × 1000 = 4001000, so it is refused.
    if (stored > std::uint64_t{read.data.size()} * kDeflateMaxRatio) {
        read.error = "PNG data is cut short: its header claims " + std::to_string(read.width) + " × " +
                     std::to_string(read.height) + " pixels, more than its " + std::to_string(read.data.size()) +
                     " bytes can hold";
        png_longjmp(png, 1);
    }
    // Everything becomes 8-bit RGBA; there is no colour management, so gamma is left alone.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Only images that still have no alpha get this filler, and 0xff makes them opaque.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the conversions above: it updates the row size that the next check reads.
    png_read_update_info(png, info);
    // The row pointers below are spaced four bytes a pixel, so a wider row from libpng would run
    // into the next one or past the end of the buffer.
    if (png_get_rowbytes(png, info) != std::size_t{read.width} * 4) {
        read.error = "PNG image has an unsupported pixel layout";
        png_longjmp(png, 1);
    }
    if (!allocate(read.pixels, std::size_t{read.width} * read.height * 4) || !allocate(read.rows, read.height)) {
        read.error = "PNG image of " + std::to_string(read.width) + " × " + std::to_string(read.height) +
                     " pixels does not fit in memory";
        png_longjmp(png, 1);
    }
    for (png_uint_32 y = 0; y < read.height; ++y) read.rows[y] = read.pixels.data() + std::size_t{y} * read.width * 4;
    // Runs all passes of an interlaced image over the same rows, which is why the whole image is
    // in memory at once.
    png_read_image(png, read.rows.data());
    // Reads on to the end chunk, so data cut off after the last pixel still counts as an error.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// PNG stores straight alpha while CGImage holds it premultiplied, so the conversion happens here,
// once the read has succeeded.
CGImageRef decodePNG(std::span<const std::uint8_t> data, const CGImageDecodingLimits& limits) {
    PNGRead read;
    read.data = data;
    read.maxPixels = limits.maxPixels;
    if (!readPNG(read)) throw CGImageError(read.error);
    premultiply(read.pixels);
    return std::make_shared<const CGImage>(read.width, read.height, std::size_t{read.width} * 4,
                                           std::move(read.pixels));
}

// ---- JPEG reading, with the same longjmp discipline. Messages are stored by a plain call that
// returns (so its temporaries are destroyed) before the longjmp.

struct JPEGRead {
    jpeg_error_mgr manager;  // first, so that the library's pointer to it is a pointer to this
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    std::span<const std::uint8_t> data;
    std::uint64_t maxPixels = 0;
    int maxScans = 0;
    // Points at a local of readJPEG, so it is set back to null before that function returns.
    j_decompress_ptr info = nullptr;
    std::string error;
    std::vector<std::uint8_t> pixels;
    std::size_t width = 0, height = 0;
};

// The memory source holds the whole input as one buffer, so what is left gives the position: 1000
// bytes with 200 unread means offset 800. Without a source the answer is 0.
std::size_t jpegOffset(const JPEGRead& read) noexcept {
    if (!read.info || !read.info->src) return 0;
    return read.data.size() - read.info->src->bytes_in_buffer;
}

void keepError(JPEGRead& read, std::string message) {
    if (read.error.empty()) read.error = std::move(message);
}

// The library's fatal-error hook, which must not return. The text sits in a plain array, so the
// jump skips no destructor.
[[noreturn]] void jpegError(j_common_ptr common) {
    auto* read = reinterpret_cast<JPEGRead*>(common->err);
    char text[JMSG_LENGTH_MAX];
    (*common->err->format_message)(common, text);
    keepError(*read, "JPEG data is not valid at byte " + std::to_string(jpegOffset(*read)) + ": " + text);
    std::longjmp(read->jump, 1);
}

// Scan data that is cut short or corrupt only draws a warning from the library, which then fills
// the rest of the image with grey: the image is not what the data holds. (Stray bytes before a
// marker also draw a warning, but leave the image whole.)
bool isCorruptData(int code) noexcept {
    return code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_ARITH_BAD_CODE ||
           code == JWRN_MUST_RESYNC;
}

// Levels of 0 and above are trace messages and are dropped; negative ones are warnings. Returning
// from a warning lets the decode go on, so only those that mean lost image data are turned into
// failures.
void jpegMessage(j_common_ptr common, int level) {
    auto* read = reinterpret_cast<JPEGRead*>(common->err);
    if (level >= 0) return;
    // The library pads missing data with an end marker and only warns: that is truncation.
    if (common->err->msg_code == JWRN_JPEG_EOF) {
        keepError(*read, "JPEG data is truncated at byte " + std::to_string(read->data.size()));
        std::longjmp(read->jump, 1);
    }
    if (isCorruptData(common->err->msg_code)) jpegError(common);
}

// The library calls this repeatedly while it works, which allows a long decode to be stopped part
// way. With a limit of 1000, reaching scan 1001 ends it.
void jpegProgress(j_common_ptr common) {
    auto* read = reinterpret_cast<JPEGRead*>(common->err);
    if (read->info->input_scan_number > read->maxScans) {
        keepError(*read, "JPEG data has more than " + std::to_string(read->maxScans) + " scans");
        std::longjmp(read->jump, 1);
    }
}

bool readJPEG(JPEGRead& read) {
    jpeg_decompress_struct info;
    read.info = &info;
    info.err = jpeg_std_error(&read.manager);
    // These replace two of the hooks that jpeg_std_error has just filled in, so they must come
    // after it.
    read.manager.error_exit = jpegError;
    read.manager.emit_message = jpegMessage;
    // Set before the decompressor is created, because creating it can already report an error and
    // jump here.
    if (setjmp(read.jump)) {
        jpeg_destroy_decompress(&info);
        read.info = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    read.progress.progress_monitor = jpegProgress;
    // Creating the decompressor clears the struct apart from a few fields, so the progress hook
    // can only be attached afterwards.
    info.progress = &read.progress;
    jpeg_mem_src(&info, read.data.data(), static_cast<unsigned long>(read.data.size()));
    jpeg_read_header(&info, TRUE);
    if (std::uint64_t{info.image_width} * info.image_height > read.maxPixels) {
        keepError(read, overBudget("JPEG", info.image_width, info.image_height, read.maxPixels));
        std::longjmp(read.jump, 1);
    }
    // The library has no conversion from these spaces to RGBA, so they are refused here with a
    // message of their own.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        keepError(read, "JPEG image is in CMYK, which is not supported");
        std::longjmp(read.jump, 1);
    }
    // Reading the header chose a default output space, so this goes between that call and the
    // start. The library fills the fourth byte with 0xff.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is settled by starting the decompression, so it is read only now.
    read.width = info.output_width;
    read.height = info.output_height;
    if (!allocate(read.pixels, read.width * 4 * read.height)) {
        keepError(read, "JPEG image of " + std::to_string(read.width) + " × " + std::to_string(read.height) +
                            " pixels does not fit in memory");
        std::longjmp(read.jump, 1);
    }
    // The library advances output_scanline as it delivers rows; the loop has no counter of its
    // own.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = read.pixels.data() + std::size_t{info.output_scanline} * read.width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    read.info = nullptr;
    return true;
}

CGImageRef decodeJPEG(std::span<const std::uint8_t> data, const CGImageDecodingLimits& limits) {
    JPEGRead read;
    read.data = data;
    read.maxPixels = limits.maxPixels;
    read.maxScans = limits.maxJPEGScans;
    if (!readJPEG(read)) throw CGImageError(read.error);
    // JPEG has no alpha: opaque pixels are their own premultiplied form.
    return std::make_shared<const CGImage>(read.width, read.height, read.width * 4, std::move(read.pixels));
}

// ---- PNG writing.

struct PNGWrite {
    // Collects the encoded file, while straight holds the unpremultiplied pixels that rows points
    // into. All are made before setjmp, so they survive a jump and are destroyed normally.
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> straight;
    std::vector<png_bytep> rows;
    std::string error;
};

void pngWriteError(png_structp png, png_const_charp message) {
    auto* write = static_cast<PNGWrite*>(png_get_error_ptr(png));
    if (write->error.empty()) write->error = std::string("PNG encoding failed: ") + message;
    png_longjmp(png, 1);
}

// Appends each chunk of output. Running out of memory goes through png_error, and so to the
// cleanup in encodePNG, instead of throwing through libpng.
void pngWriteBytes(png_structp png, png_bytep bytes, png_size_t length) {
    auto* write = static_cast<PNGWrite*>(png_get_io_ptr(png));
    const std::size_t size = write->out.size();
    if (!allocate(write->out, size + length)) png_error(png, "out of memory");
    std::memcpy(write->out.data() + size, bytes, length);
}

void pngFlush(png_structp) {}

// Expects rows to be filled, one pointer for each line of the image, before the call.
bool encodePNG(const CGImage& image, PNGWrite& write) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, pngWriteError, pngIgnoreWarning);
    if (!png) {
        write.error = "PNG encoder could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (write.error.empty()) write.error = "PNG encoder could not start";
        return false;
    }
    png_set_write_fn(png, &write, pngWriteBytes, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Speed before size: these are snapshots and goldens, written often and small anyway.
    png_set_compression_level(png, 1);
    // Each byte is stored as its difference from the same channel of the pixel to its left, which
    // is cheap and suits flat areas.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, write.rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

CGImageRef CGImage::make(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                         std::vector<std::uint8_t> bytes) {
    // Dividing avoids the overflow that width × 4 could cause. Three pixels need 12 bytes: a row
    // of 11 gives 11 / 4 = 2 and is refused.
    if (width == 0 || height == 0 || bytesPerRow / bytesPerPixel < width) return nullptr;
    // The first test makes sure that the full rows before the last exist, so the subtraction
    // cannot wrap. For width 3, height 2 and 16 bytes a row, 28 bytes pass (16 + 12) and 27 do
    // not.
    if (bytes.size() / bytesPerRow < height - 1 || bytes.size() - (height - 1) * bytesPerRow < width * bytesPerPixel)
        return nullptr;
    return std::make_shared<const CGImage>(width, height, bytesPerRow, std::move(bytes));
}

CGImageRef CGImage::decode(std::span<const std::uint8_t> data, const CGImageDecodingLimits& limits) {
    if (data.size() > limits.maxEncodedBytes)
        throw CGImageError("image data of " + std::to_string(data.size()) + " bytes is over the limit of " +
                           std::to_string(limits.maxEncodedBytes) + " bytes");
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() >= sizeof png && std::memcmp(data.data(), png, sizeof png) == 0) return decodePNG(data, limits);
    if (data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return decodeJPEG(data, limits);
    throw CGImageError("image data is neither PNG nor JPEG (at byte 0)");
}

CGImageRef CGImage::decode(const std::filesystem::path& file, const CGImageDecodingLimits& limits) {
    // Opened at its end so that tellg gives the size, which is checked before a buffer of that
    // size is made.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw CGImageError("cannot open image file " + file.string());
    const std::streamoff size = in.tellg();
    if (size < 0) throw CGImageError("cannot read image file " + file.string());
    if (static_cast<std::uint64_t>(size) > limits.maxEncodedBytes)
        throw CGImageError("image file " + file.string() + " of " + std::to_string(size) +
                           " bytes is over the limit of " + std::to_string(limits.maxEncodedBytes) + " bytes");
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) throw CGImageError("cannot read image file " + file.string());
    try {
        return decode(data, limits);
    } catch (const CGImageError& error) {
        // Thrown again with the path in front, as the decoders see only bytes.
        throw CGImageError(file.string() + ": " + error.what());
    }
}

std::vector<std::uint8_t> CGImage::pngData() const {
    // PNG dimensions have 31 bits. Checking here also keeps the casts to 32 bits in encodePNG
    // exact.
    if (width_ > PNG_UINT_31_MAX || height_ > PNG_UINT_31_MAX) throw CGImageError("image is too large for PNG");
    PNGWrite write;
    write.straight.resize(width_ * height_ * bytesPerPixel);
    write.rows.resize(height_);
    for (std::size_t y = 0; y < height_; ++y) {
        std::uint8_t* row = write.straight.data() + y * width_ * bytesPerPixel;
        write.rows[y] = row;
        const std::uint8_t* source = bytes_.data() + y * bytesPerRow_;
        for (std::size_t x = 0; x < width_ * bytesPerPixel; x += bytesPerPixel) {
            const unsigned a = source[x + 3];
            // Undoes the premultiplication with rounding, though not always exactly: 200 at alpha
            // 128 was stored as 100 and comes back as (25500 + 64) / 128 = 199. A colour above its
            // alpha is capped at 255, and alpha 0 gives black instead of a division by zero.
            for (int c = 0; c < 3; ++c)
                row[x + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (source[x + c] * 255u + a / 2) / a));
            row[x + 3] = static_cast<std::uint8_t>(a);
        }
    }
    if (!encodePNG(*this, write)) throw CGImageError(write.error);
    return std::move(write.out);
}

void CGImage::writePNG(const std::filesystem::path& file) const {
    // Encoding comes before the file is opened, so an image that cannot be encoded leaves an
    // existing file untouched.
    const std::vector<std::uint8_t> data = pngData();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size())))
        throw CGImageError("cannot write PNG file " + file.string());
}

} // namespace tavelo
