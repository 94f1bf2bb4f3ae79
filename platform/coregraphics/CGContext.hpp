#pragma once

#include "platform/coregraphics/CGBitmapPool.hpp"
#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGGradient.hpp"
#include "platform/coregraphics/CGImage.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "platform/coregraphics/DevicePath.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace tavelo {

enum class CGLineCap { butt, round, square };
enum class CGLineJoin { miter, round, bevel };
enum class CGPathFillRule { winding, evenOdd };

// The blend modes the library composites with. The separable and non-separable modes blend
// against what is already in the context; XOR is Porter-Duff xor.
enum class CGBlendMode {
    normal,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
    destinationOut,
    XOR,
};

// What a bitmap context stores per pixel.
enum class CGImageAlphaInfo {
    none,              // no alpha channel: the grey masks of gradients
    premultipliedLast, // RGBA, alpha premultiplied
};

// The largest bitmap a context may allocate: 16384 × 16384 RGBA is 1 GiB, the most memory one
// drawing target may take, and a side twice that of the largest screens.
inline constexpr std::uint64_t kCGContextMaxPixels = 16384ull * 16384ull;

class CGContext;
using CGContextRef = std::shared_ptr<CGContext>;

// A bitmap drawing context drawn by Cairo.
//
// The device space is the platform's: the origin is the bottom-left corner of the bitmap and y
// grows upwards, so with the identity CTM the point (0, 0) lands in the last row of the image
// that makeImage() returns. Layer backing stores get a flipped CTM (see the compositor).
//
// Paths are kept in device space in doubles and cut to the bitmap (plus a margin) before they
// reach Cairo, whose fixed-point coordinates overflow near ±8e6.
class CGContext {
public:
    // CGContext(data: nil, width:height:bitsPerComponent:bytesPerRow:space:bitmapInfo:). The
    // context owns its pixels. Supported: 8 bits per component, RGB with premultiplied alpha, or
    // grey without alpha. bytesPerRow 0 picks the natural value; a smaller non-zero value fails.
    // Null for any other combination, a zero size or more than kCGContextMaxPixels pixels.
    static CGContextRef make(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                             std::size_t bytesPerRow, const CGColorSpaceRef& space, CGImageAlphaInfo alphaInfo);
    // An RGBA premultiplied context of device RGB.
    static CGContextRef makeRGBA(std::size_t width, std::size_t height);

    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    std::size_t width() const noexcept { return width_; }
    std::size_t height() const noexcept { return height_; }
    std::size_t bytesPerRow() const noexcept { return bytesPerRow_; }
    const CGColorSpaceRef& colorSpace() const noexcept { return space_; }
    CGImageAlphaInfo alphaInfo() const noexcept { return alphaInfo_; }

    // A copy of the pixels (RGBA premultiplied, rows top to bottom; grey becomes (g, g, g, 1)).
    CGImageRef makeImage();

    // Graphics state: CTM, clip, colours, line settings, alpha, blend mode. Unbalanced restores
    // are ignored.
    void saveGState();
    void restoreGState();

    CGAffineTransform ctm() const noexcept { return state().ctm; }
    void concatenate(const CGAffineTransform& transform);
    void translateBy(CGFloat x, CGFloat y);
    void scaleBy(CGFloat x, CGFloat y);
    void rotate(CGFloat angle);

    // The current path. Points go through the CTM in force when they are added.
    void beginPath();
    void move(CGPoint to);
    void addLine(CGPoint to);
    void addCurve(CGPoint to, CGPoint control1, CGPoint control2);
    void addQuadCurve(CGPoint to, CGPoint control);
    void closePath();
    void addRect(const CGRect& rect);
    void addEllipse(const CGRect& rect);
    void addPath(const CGPath& path);
    bool isPathEmpty() const noexcept { return path_.empty(); }
    // The current path in user space (null when there is none).
    CGPathRef path() const;
    // In user space; the null rectangle without a path.
    CGRect boundingBoxOfPath() const;
    // Turns the current path into the outline its stroke with the current line settings would
    // paint. The outline is kept as the stroke itself: filling it or clipping to it paints or
    // keeps exactly the stroke's coverage.
    void replacePathWithStrokedPath();

    // Painting consumes the current path.
    void fillPath(CGPathFillRule rule = CGPathFillRule::winding);
    void strokePath();
    void fill(const CGRect& rect);
    void stroke(const CGRect& rect);
    // Clears the rectangle to transparent (to black in a context without alpha).
    void clear(const CGRect& rect);

    // Clipping only ever shrinks until the state is restored.
    void clip(CGPathFillRule rule = CGPathFillRule::winding);
    void clip(const CGRect& rect);
    // Keeps what lies inside `rect` in proportion to the mask, whose first row lies at the
    // rectangle's maxY in user space (as images are drawn). An image without transparency is a
    // grey mask: its level counts; otherwise its alpha counts.
    void clip(const CGRect& rect, const CGImage& mask);
    // The box of the clip in user space.
    CGRect boundingBoxOfClipPath() const;

    void setFillColor(const CGColorRef& color);
    void setStrokeColor(const CGColorRef& color);
    void setLineWidth(CGFloat width);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    void setMiterLimit(CGFloat limit);
    // Lengths that are all zero or add up to infinity, or any length that is negative or not finite, give
    // a solid line.
    void setLineDash(CGFloat phase, std::span<const CGFloat> lengths);
    void setAlpha(CGFloat alpha);
    void setBlendMode(CGBlendMode mode);
    CGBlendMode blendMode() const noexcept { return state().blendMode; }

    // Fill the clip with the gradient; the options extend the first and last colours.
    void drawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end, CGGradientDrawingOptions options);
    void drawRadialGradient(const CGGradient& gradient, CGPoint startCenter, CGFloat startRadius, CGPoint endCenter,
                            CGFloat endRadius, CGGradientDrawingOptions options);
    // Bilinear, with the image's first row at the rectangle's maxY in user space.
    void draw(const CGImage& image, const CGRect& rect);

    // An isolated group: drawing goes into a transparent layer that is composited with the
    // alpha, blend mode and mask of the state at begin when it ends. Inside it the alpha is 1
    // and the blend mode normal. Its bitmap covers the clip's extent.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // Where the bitmaps of transparency layers (and makeBitmap's) come from and go back to, so
    // that they are kept across frames; without a pool each is allocated and freed.
    void setBitmapPool(std::shared_ptr<CGBitmapPool> pool) noexcept { pool_ = std::move(pool); }

    // Text state. Text is drawn by the text stand-in; the flags are kept and have no effect here.
    CGAffineTransform textMatrix() const noexcept { return textMatrix_; }
    void setTextMatrix(const CGAffineTransform& matrix) noexcept { textMatrix_ = matrix; }
    void setAllowsAntialiasing(bool flag) noexcept { textFlags_.allowsAntialiasing = flag; }
    void setAllowsFontSubpixelPositioning(bool flag) noexcept { textFlags_.allowsSubpixelPositioning = flag; }
    void setAllowsFontSubpixelQuantization(bool flag) noexcept { textFlags_.allowsSubpixelQuantization = flag; }
    void setShouldAntialias(bool flag) noexcept { textFlags_.shouldAntialias = flag; }
    void setShouldSubpixelPositionFonts(bool flag) noexcept { textFlags_.shouldSubpixelPosition = flag; }
    void setShouldSubpixelQuantizeFonts(bool flag) noexcept { textFlags_.shouldSubpixelQuantize = flag; }

    // For the compositor, in Cairo pixels (row 0 at the top): the user-to-Cairo transform (CTM,
    // then the device flip); ending a transparency layer by taking its pixels (an ARGB32 image
    // surface placed at x, y) instead of compositing them; compositing such a surface with the
    // current alpha, blend mode, clip and mask; multiplying what lies in the clip by its alpha
    // (zero outside it).
    CGAffineTransform cairoTransform() const noexcept;
    std::shared_ptr<cairo_surface_t> takeTransparencyLayer(int& x, int& y);
    // A transparent ARGB32 bitmap from the pool when there is one; check its status.
    std::shared_ptr<cairo_surface_t> makeBitmap(int width, int height);
    void composite(cairo_surface_t* source, double x, double y);
    void maskBy(cairo_surface_t* mask, int x, int y);
    // The clip's extent in Cairo pixels, empty when nothing can be drawn.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool isEmpty() const noexcept { return width <= 0 || height <= 0; }
    };
    PixelRect clipPixelExtent() const;
    // Draws a layer's contents as draw() does, but with the rectangle's edges not antialiased:
    // the pixels whose centres lie inside it are covered.
    void drawLayerContents(const CGImage& image, const CGRect& rect);
    // The same over every pixel the rectangle touches, its edge pixels repeated outwards: for
    // contents whose mask shapes their edges by itself.
    void drawMaskedLayerContents(const CGImage& image, const CGRect& rect);

private:
    struct Stroke {
        CGFloat width = 1;
        CGLineCap cap = CGLineCap::butt;
        CGLineJoin join = CGLineJoin::miter;
        CGFloat miterLimit = 10;
        CGFloat dashPhase = 0;
        std::vector<CGFloat> dashLengths;
    };
    // A path clipped to, in device space, after the clips made before it.
    struct ClipPath {
        std::shared_ptr<const ClipPath> before;
        std::vector<DeviceElement> path;
        CGPathFillRule rule;
    };
    struct State {
        CGAffineTransform ctm;
        CGFloat fill[4] = {0, 0, 0, 1};
        CGFloat stroke[4] = {0, 0, 0, 1};
        Stroke line;
        CGFloat alpha = 1;
        CGBlendMode blendMode = CGBlendMode::normal;
        std::shared_ptr<cairo_surface_t> mask; // A8, Cairo pixels; null without a mask clip
        std::shared_ptr<const ClipPath> clipPath; // null without a path clip
    };
    struct TextFlags {
        bool allowsAntialiasing = true;
        bool allowsSubpixelPositioning = true;
        bool allowsSubpixelQuantization = true;
        bool shouldAntialias = true;
        bool shouldSubpixelPosition = true;
        bool shouldSubpixelQuantize = true;
    };
    // A transparency layer draws through its own Cairo context into its bitmap, which is placed
    // at the clip's extent and clipped as the context was when it began.
    struct Layer {
        std::size_t stateDepth;
        cairo_t* outer;
        std::shared_ptr<cairo_surface_t> bitmap;
        int x, y;
    };

    CGContext(std::size_t width, std::size_t height, CGColorSpaceRef space, CGImageAlphaInfo alphaInfo);

    static CGPathRef userPath(const std::vector<DeviceElement>& elements, const CGAffineTransform& toUser);
    static std::vector<DeviceElement> devicePath(const CGPath& path, const CGAffineTransform& toDevice);
    // Whether Cairo can take the points as they are.
    static bool withinSafeRange(const std::vector<DeviceElement>& elements);

    const State& state() const noexcept { return states_.back(); }
    State& state() noexcept { return states_.back(); }
    void applyColor(const CGColorRef& color, CGFloat (&into)[4]) const;
    void append(CGPathElementType type, std::initializer_list<CGPoint> userPoints);
    // Sends the path to Cairo, cut to the bitmap grown by `margin` pixels when it strays far.
    void emitPath(const std::vector<DeviceElement>& path, double margin, bool forStroke);
    void applyStroke(const Stroke& line);
    double strokeMargin(const Stroke& line) const;
    void strokeCurrent(const Stroke& line, const CGAffineTransform& ctm, const CGFloat (&rgba)[4]);
    // Paint `draw` with the state's blend mode and mask. The painter sets source and shape.
    template <typename Paint> void paint(Paint&& draw);
    enum class ImageEdges { antialiased, pixelCentres, touchedPixels };
    void drawImage(const CGImage& image, const CGRect& rect, ImageEdges edges);
    void intersectMask(const std::shared_ptr<cairo_surface_t>& coverage);
    std::shared_ptr<cairo_surface_t> newMask() const;
    void clipToStrokeOutline();
    // Ends the innermost transparency layer: its bitmap (placed at the origin) and where it goes.
    std::shared_ptr<cairo_surface_t> popLayer(int& x, int& y);

    std::size_t width_;
    std::size_t height_;
    std::size_t bytesPerRow_;
    CGColorSpaceRef space_;
    CGImageAlphaInfo alphaInfo_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::vector<State> states_;
    std::vector<Layer> layers_;
    std::vector<DeviceElement> path_;
    // Set by replacePathWithStrokedPath: the path stands for its stroke outline.
    std::optional<std::pair<Stroke, CGAffineTransform>> strokeOutline_;
    CGAffineTransform textMatrix_;
    TextFlags textFlags_;
    std::shared_ptr<CGBitmapPool> pool_;
};

} // namespace tavelo
