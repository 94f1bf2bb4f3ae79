#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace tavelo {

// The most bytes of pixels a pool keeps for reuse while none of them is in use: the groups of a
// few frames at 2048 x 2048 (16 MiB each at full size), and far less than one frame's work at the
// largest target a context may have.
inline constexpr std::size_t kCGBitmapPoolMaxBytes = 64u << 20;

// Pixel memory kept across frames for the offscreen bitmaps of a context (transparency layers
// and the compositor's shadows), so that each frame neither allocates nor faults in new pages.
// A bitmap is handed out cleared, over a kept block at least as large as it needs and not much
// larger, and its block comes back when the bitmap is destroyed. Blocks beyond the byte limit
// are freed, the ones kept longest first. Safe to share between threads.
class CGBitmapPool : public std::enable_shared_from_this<CGBitmapPool> {
public:
    static std::shared_ptr<CGBitmapPool> make(std::size_t maxBytes = kCGBitmapPoolMaxBytes);

    // A transparent ARGB32 Cairo image surface of the size (its natural stride), owned by the
    // caller; an error surface when Cairo cannot make one (check its status).
    cairo_surface_t* makeSurface(int width, int height);

    std::size_t keptBytes() const;
    std::size_t keptBlocks() const;

private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t capacity;
    };
    struct Loan;

    explicit CGBitmapPool(std::size_t maxBytes) : maxBytes_(maxBytes) {}
    Block take(std::size_t bytes);
    void giveBack(Block block);
    static void returnLoan(void* loan);

    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::vector<Block> kept_; // kept longest first
    std::size_t keptBytes_ = 0;
};

} // namespace tavelo
