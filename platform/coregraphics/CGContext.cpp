/*
 * Draws paths, gradients, images and transparency layers with Core Graphics semantics onto a Cairo
 * image surface. Points are turned into Cairo's device pixels as they join path_, so a later
 * change of ctm does not move them; emitPath hands them to cr_, and paint wraps the drawing that
 * honours the blend mode and the soft mask. The states_ stack and cr_'s own save stack move in
 * step: states_ holds the colours, line style, ctm and mask, and cr_ holds the clip. An open
 * transparency layer swaps cr_ for a context on its own bitmap, and popping the layer brings the
 * outer one back.
 */
#include "platform/coregraphics/CGContext.hpp"

#include "platform/coregraphics/CGPathMeasure.hpp"
#include "platform/coregraphics/DevicePath.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavelo {
namespace {

// Paths whose device coordinates stay within this range go to Cairo as they are; beyond it they
// are flattened and cut to the bitmap first. Cairo's fixed-point coordinates overflow near ±8e6:
// 2^20 keeps a margin of eight, and is still 64 times the largest bitmap side.
constexpr double kSafeCoordinate = 1 << 20;

// The switch has no default, so a compiler that warns about unhandled enumerators points at a mode
// added without an operator. A value outside the enumerators leaves the switch and draws as OVER.
cairo_operator_t cairoOperator(CGBlendMode mode) {
    switch (mode) {
    case CGBlendMode::normal: return CAIRO_OPERATOR_OVER;
    case CGBlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case CGBlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case CGBlendMode::overlay: return CAIRO_OPERATOR_OVERLAY;
    case CGBlendMode::darken: return CAIRO_OPERATOR_DARKEN;
    case CGBlendMode::lighten: return CAIRO_OPERATOR_LIGHTEN;
    case CGBlendMode::colorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case CGBlendMode::colorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case CGBlendMode::softLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case CGBlendMode::hardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case CGBlendMode::difference: return CAIRO_OPERATOR_DIFFERENCE;
    case CGBlendMode::exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case CGBlendMode::hue: return CAIRO_OPERATOR_HSL_HUE;
    case CGBlendMode::saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case CGBlendMode::color: return CAIRO_OPERATOR_HSL_COLOR;
    case CGBlendMode::luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case CGBlendMode::destinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case CGBlendMode::XOR: return CAIRO_OPERATOR_XOR;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_matrix_t cairoMatrix(const CGAffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Callers test this before they invert a transform or give it to Cairo, which goes into a lasting
// error state on a singular matrix. A NaN or infinite entry among a to d makes the determinant
// non-finite, so one test covers the four.
bool isInvertible(const CGAffineTransform& t) {
    const double det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && det != 0 && std::isfinite(t.tx) && std::isfinite(t.ty);
}

bool isFinite(CGPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

cairo_fill_rule_t cairoFillRule(CGPathFillRule rule) {
    return rule == CGPathFillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::shared_ptr<cairo_surface_t>;
// Takes over the single reference that Cairo's create functions return, so the caller must not
// destroy the surface as well.
SurfacePtr own(cairo_surface_t* s) { return SurfacePtr(s, SurfaceDeleter{}); }

// The image as a Cairo surface: premultiplied RGBA bytes become native-endian ARGB words, or
// one alpha byte per pixel for masks.
SurfacePtr imageSurface(const CGImage& image, bool asMask) {
    const int w = int(image.width()), h = int(image.height());
    bool opaque = true;
    if (asMask) {
        // A mask image without any transparency carries its coverage in its brightness, otherwise
        // in its alpha. One pixel with alpha below 255 settles it, and the outer loop's test on
        // opaque then ends the scan.
        for (int y = 0; y < h && opaque; ++y)
            for (int x = 0; x < w; ++x)
                if (image.pixel(x, y)[3] != 255) {
                    opaque = false;
                    break;
                }
    }
    SurfacePtr surface = own(cairo_image_surface_create(asMask ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, w, h));
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < h; ++y) {
        unsigned char* row = data + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            const auto p = image.pixel(x, y);
            if (asMask) {
                // For an opaque mask the coverage is the luma: a mid grey (128, 128, 128) gives
                // 128, white gives 255 and black gives 0.
                row[x] = opaque ? std::uint8_t(std::lround(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2])) : p[3];
            } else {
                // The premultiplied pixel (128, 0, 0, 128) becomes the word 0x80800000. Building
                // it by shifts and copying it whole gives Cairo's native-endian layout on either
                // byte order.
                const std::uint32_t word = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 |
                                           std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]);
                std::memcpy(row + 4 * x, &word, 4);
            }
        }
    }
    // Cairo has to be told that pixels were written behind its back, or it may go on using what it
    // knew of the surface before.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Sutherland-Hodgman against one half-plane f(p) >= 0, f affine. Winding numbers inside the
// half-plane are kept, so both fill rules still hold there.
template <typename F> std::vector<CGPoint> clipPolygon(const std::vector<CGPoint>& in, F f) {
    std::vector<CGPoint> out;
    if (in.empty()) return out;
    // Starting from the last point makes the closing edge the first one tested, so the polygon
    // need not repeat its first point. back() needs the test for an empty input above.
    CGPoint prev = in.back();
    double fp = f(prev);
    for (CGPoint cur : in) {
        const double fc = f(cur);
        if ((fc >= 0) != (fp >= 0)) {
            // The signs of fp and fc differ here, so the divisor is not zero. With fp = 2 and fc =
            // -6 the crossing lies at t = 2 / 8, a quarter of the way from prev to cur.
            const double t = fp / (fp - fc);
            out.push_back({prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)});
        }
        if (fc >= 0) out.push_back(cur);
        prev = cur;
        fp = fc;
    }
    return out;
}

// Cuts by one side after another, each pass working on the result of the one before. Each function
// is zero on its side and positive towards the inside; a polygon wholly outside comes back empty.
std::vector<CGPoint> clipToBox(std::vector<CGPoint> poly, double x0, double y0, double x1, double y1) {
    poly = clipPolygon(poly, [&](CGPoint p) { return p.x - x0; });
    poly = clipPolygon(poly, [&](CGPoint p) { return x1 - p.x; });
    poly = clipPolygon(poly, [&](CGPoint p) { return p.y - y0; });
    return clipPolygon(poly, [&](CGPoint p) { return y1 - p.y; });
}

// Liang-Barsky: the part of the segment inside the box, if any.
bool clipSegment(CGPoint& a, CGPoint& b, double x0, double y0, double x1, double y1) {
    // The segment is a + t * (b - a), and [t0, t1] is the part still inside. From (-10, 5) to (30,
    // 5) in a box of 20 by 10 at the origin, the left side gives t0 = 10 / 40 = 0.25 and the right
    // side t1 = 30 / 40 = 0.75, so the result runs from (0, 5) to (20, 5).
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either wholly beyond it or not limited
        // by it. This also keeps the division below from dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p means the segment enters across this side, which can only raise t0; a
        // positive one means it leaves, which can only lower t1.
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    // Both ends are worked out from the old a, so a must be overwritten last.
    const CGPoint start{a.x + t0 * dx, a.y + t0 * dy};
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    return true;
}

} // namespace

CGContext::CGContext(std::size_t width, std::size_t height, CGColorSpaceRef space, CGImageAlphaInfo alphaInfo)
    : width_(width), height_(height), space_(std::move(space)), alphaInfo_(alphaInfo) {
    // Grey contexts draw into RGB with equal channels so that blending stays Cairo's own.
    surface_ = cairo_image_surface_create(alphaInfo == CGImageAlphaInfo::none ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                          int(width), int(height));
    cr_ = cairo_create(surface_);
    if (alphaInfo == CGImageAlphaInfo::none) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
    // The bottom state, which state() relies on. restoreGState does not pop it, however often it
    // is called.
    states_.emplace_back();
}

// Layers may still be open here. While they are, cr_ is the innermost layer's context, so the loop
// destroys it and steps out to the one it replaced, until cr_ is the context on surface_ again.
CGContext::~CGContext() {
    for (; !layers_.empty(); layers_.pop_back()) {
        cairo_destroy(cr_);
        cr_ = layers_.back().outer;
    }
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

CGContextRef CGContext::make(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                             std::size_t bytesPerRow, const CGColorSpaceRef& space, CGImageAlphaInfo alphaInfo) {
    if (!space || bitsPerComponent != 8 || width == 0 || height == 0) return nullptr;
    // Limiting the width to INT32_MAX / 4 lets a row of 4-byte pixels, as well as both sides, fit
    // the ints that Cairo takes.
    if (std::uint64_t(width) * height > kCGContextMaxPixels || width > INT32_MAX / 4 || height > INT32_MAX) return nullptr;
    const bool rgb = space->model() == CGColorSpaceModel::rgb;
    // An RGB space and premultipliedLast need each other: either one without the other is refused.
    if (rgb != (alphaInfo == CGImageAlphaInfo::premultipliedLast)) return nullptr;
    // The smallest row that holds the pixels: a width of 100 needs 400 bytes in RGB and 100 in
    // grey. A bytesPerRow of 0 asks for this size. The value is only recorded, as Cairo picks the
    // stride of its surface itself.
    const std::size_t natural = rgb ? 4 * width : width;
    if (bytesPerRow != 0 && bytesPerRow < natural) return nullptr;
    CGContextRef context(new CGContext(width, height, space, alphaInfo));
    // Cairo reports a failed allocation through an error surface and not through null, so the
    // status has to be asked. Returning here lets the destructor release what was made.
    if (cairo_surface_status(context->surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
    context->bytesPerRow_ = bytesPerRow ? bytesPerRow : natural;
    return context;
}

CGContextRef CGContext::makeRGBA(std::size_t width, std::size_t height) {
    return make(width, height, 8, 0, CGColorSpaceCreateDeviceRGB(), CGImageAlphaInfo::premultipliedLast);
}

// Copies the pixels of surface_ into tightly packed RGBA rows, still premultiplied. What has been
// drawn into an open transparency layer is not in it, since that reaches surface_ only when the
// layer is composited.
CGImageRef CGContext::makeImage() {
    // Cairo may hold back drawing until it is flushed, so this must come before the pixels are
    // read.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> bytes(width_ * height_ * 4);
    const bool gray = alphaInfo_ == CGImageAlphaInfo::none;
    for (std::size_t y = 0; y < height_; ++y) {
        const unsigned char* row = data + std::ptrdiff_t(y) * stride;
        std::uint8_t* out = bytes.data() + y * width_ * 4;
        for (std::size_t x = 0; x < width_; ++x) {
            std::uint32_t word;
            std::memcpy(&word, row + 4 * x, 4);
            // The word 0x80400000 gives the bytes 0x40, 0, 0, 0x80. In a grey context the channels
            // are equal, so red serves for all three, and alpha is set to 255 because the top byte
            // of an RGB24 pixel is undefined.
            const std::uint8_t r = std::uint8_t(word >> 16);
            out[4 * x + 0] = r;
            out[4 * x + 1] = gray ? r : std::uint8_t(word >> 8);
            out[4 * x + 2] = gray ? r : std::uint8_t(word);
            out[4 * x + 3] = gray ? 255 : std::uint8_t(word >> 24);
        }
    }
    return CGImage::make(width_, height_, width_ * 4, std::move(bytes));
}

// Both stacks must be pushed together, as restoreGState pops both. The current path belongs to
// neither, so saving and restoring leave it alone.
void CGContext::saveGState() {
    states_.push_back(state());
    cairo_save(cr_);
}

void CGContext::restoreGState() {
    // Inside a layer the floor is the depth at which the layer began, so surplus restores cannot
    // undo the state below it or call cairo_restore on a context without a matching save. If the
    // layer began at depth 3, a restore at depth 3 does nothing.
    const std::size_t floor = layers_.empty() ? 1 : layers_.back().stateDepth;
    if (states_.size() <= floor) return;
    states_.pop_back();
    cairo_restore(cr_);
}

// The new transform acts on points first and the old ctm after it. Only states_ changes: Cairo's
// own matrix is set just around the drawing.
void CGContext::concatenate(const CGAffineTransform& transform) { state().ctm = transform.concatenating(state().ctm); }
void CGContext::translateBy(CGFloat x, CGFloat y) { state().ctm = state().ctm.translatedBy(x, y); }
void CGContext::scaleBy(CGFloat x, CGFloat y) { state().ctm = state().ctm.scaledBy(x, y); }
void CGContext::rotate(CGFloat angle) { state().ctm = state().ctm.rotated(angle); }

// User space has y going up and Cairo has it going down, so the ctm is followed by y' = height -
// y. In a context 100 high with an identity ctm, (10, 20) becomes (10, 80).
CGAffineTransform CGContext::cairoTransform() const noexcept {
    return state().ctm.concatenating(CGAffineTransform{1, 0, 0, -1, 0, CGFloat(height_)});
}

// The recorded outline describes the stroke of path_, so the two are dropped together.
void CGContext::beginPath() {
    path_.clear();
    strokeOutline_.reset();
}

void CGContext::append(CGPathElementType type, std::initializer_list<CGPoint> userPoints) {
    // Once the path has been replaced by its stroke, adding to it starts a new path. This comes
    // before the test for an empty path, so that a line added now finds no start point and is
    // dropped.
    if (strokeOutline_) beginPath();
    if (type != CGPathElementType::moveToPoint && type != CGPathElementType::closeSubpath && path_.empty()) return;
    DeviceElement e{type, {}};
    // The ctm of this moment places the points. A path built under several transforms therefore
    // keeps each part where it was put.
    const CGAffineTransform t = cairoTransform();
    std::size_t i = 0;
    for (CGPoint p : userPoints) e.points[i++] = p.applying(t);
    path_.push_back(e);
}

void CGContext::move(CGPoint to) { append(CGPathElementType::moveToPoint, {to}); }
void CGContext::addLine(CGPoint to) { append(CGPathElementType::addLineToPoint, {to}); }
// Elements hold their control points first and the end point last, while the arguments come with
// the end point first. addPath and userPath undo the same swap when they read elements.
void CGContext::addCurve(CGPoint to, CGPoint control1, CGPoint control2) {
    append(CGPathElementType::addCurveToPoint, {control1, control2, to});
}
void CGContext::addQuadCurve(CGPoint to, CGPoint control) {
    append(CGPathElementType::addQuadCurveToPoint, {control, to});
}
void CGContext::closePath() {
    // Closing an empty path, or one that was just closed, adds nothing.
    if (!path_.empty() && path_.back().type != CGPathElementType::closeSubpath)
        append(CGPathElementType::closeSubpath, {});
}

// Feeds the elements through the same calls as a caller would use, so they are placed by the
// current ctm and a leading line without a move is dropped.
void CGContext::addPath(const CGPath& path) {
    for (const CGPathElement& e : path.elements()) {
        switch (e.type) {
        case CGPathElementType::moveToPoint: move(e.points[0]); break;
        case CGPathElementType::addLineToPoint: addLine(e.points[0]); break;
        case CGPathElementType::addQuadCurveToPoint: addQuadCurve(e.points[1], e.points[0]); break;
        case CGPathElementType::addCurveToPoint: addCurve(e.points[2], e.points[0], e.points[1]); break;
        case CGPathElementType::closeSubpath: closePath(); break;
        }
    }
}

void CGContext::addRect(const CGRect& rect) {
    CGMutablePath path;
    path.addRect(rect);
    addPath(path);
}

void CGContext::addEllipse(const CGRect& rect) {
    CGMutablePath path;
    path.addEllipse(rect);
    addPath(path);
}

CGPathRef CGContext::userPath(const std::vector<DeviceElement>& elements, const CGAffineTransform& toUser) {
    CGMutablePath path;
    for (const DeviceElement& e : elements) {
        CGPoint p[3];
        // All three points are converted, though a line uses one of them; the switch reads only
        // those its element type has.
        for (std::size_t i = 0; i < 3; ++i) p[i] = e.points[i].applying(toUser);
        switch (e.type) {
        case CGPathElementType::moveToPoint: path.move(p[0]); break;
        case CGPathElementType::addLineToPoint: path.addLine(p[0]); break;
        case CGPathElementType::addQuadCurveToPoint: path.addQuadCurve(p[1], p[0]); break;
        case CGPathElementType::addCurveToPoint: path.addCurve(p[2], p[0], p[1]); break;
        case CGPathElementType::closeSubpath: path.closeSubpath(); break;
        }
    }
    return path.copy();
}

std::vector<DeviceElement> CGContext::devicePath(const CGPath& path, const CGAffineTransform& toDevice) {
    std::vector<DeviceElement> out;
    out.reserve(path.elements().size());
    for (const CGPathElement& e : path.elements()) {
        DeviceElement d{e.type, {}};
        for (std::size_t i = 0; i < e.pointCount(); ++i) d.points[i] = e.points[i].applying(toDevice);
        out.push_back(d);
    }
    return out;
}

// The comparison is written as a negated <= so that a NaN, for which each comparison is false,
// counts as out of range.
bool CGContext::withinSafeRange(const std::vector<DeviceElement>& elements) {
    for (const DeviceElement& e : elements)
        for (std::size_t i = 0; i < CGPathElementPointCount(e.type); ++i)
            if (!(std::abs(e.points[i].x) <= kSafeCoordinate && std::abs(e.points[i].y) <= kSafeCoordinate)) return false;
    return true;
}

CGPathRef CGContext::path() const {
    if (path_.empty()) return nullptr;
    // The points go back through the current ctm, not the one they were added under. A point added
    // at (10, 10) under the identity reads as (5, 5) after scaleBy(2, 2), since it has stayed at
    // the same pixel.
    return userPath(path_, cairoTransform().inverted());
}

CGRect CGContext::boundingBoxOfPath() const {
    const CGPathRef user = path();
    if (!user) return CGRect::null();
    CGRect box = user->boundingBox();
    if (strokeOutline_) {
        // A stroke reaches half its width to each side of the path, so a width of 4 grows the box
        // by 2 all round.
        const CGFloat half = strokeOutline_->first.width / 2;
        box = box.insetBy(-half, -half);
    }
    return box;
}

// Replaces the current path of cr_ with the given one. The points are device pixels, so the matrix
// of cr_ must be the identity. The margin is how far beyond the bitmap a cut path is kept, and
// forStroke tells whether the pieces must stay lines or may be cut as closed areas.
void CGContext::emitPath(const std::vector<DeviceElement>& path, double margin, bool forStroke) {
    // The old path is dropped before the test for non-finite points, so that an early return
    // leaves an empty path and not the previous one.
    cairo_new_path(cr_);
    for (const DeviceElement& e : path)
        for (std::size_t i = 0; i < CGPathElementPointCount(e.type); ++i)
            if (!isFinite(e.points[i])) return; // a path with a non-finite point draws nothing
    if (withinSafeRange(path) && flatteningPieces(path) <= kMaxPathPieces) {
        for (const DeviceElement& e : path) {
            const CGPoint* p = e.points;
            switch (e.type) {
            case CGPathElementType::moveToPoint: cairo_move_to(cr_, p[0].x, p[0].y); break;
            case CGPathElementType::addLineToPoint: cairo_line_to(cr_, p[0].x, p[0].y); break;
            case CGPathElementType::addQuadCurveToPoint: {
                double x0, y0;
                cairo_get_current_point(cr_, &x0, &y0);
                // Cairo has only cubic curves. The same curve results when each cubic control
                // point lies two thirds of the way from an end to the quadratic one: with start 0,
                // control 3 and end 6 they are 2 and 4.
                cairo_curve_to(cr_, x0 + 2.0 / 3 * (p[0].x - x0), y0 + 2.0 / 3 * (p[0].y - y0),
                               p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y), p[1].x,
                               p[1].y);
                break;
            }
            case CGPathElementType::addCurveToPoint:
                cairo_curve_to(cr_, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case CGPathElementType::closeSubpath: cairo_close_path(cr_); break;
            }
        }
        return;
    }
    // Far-reaching or costly path: flatten within kMaxPathPieces, then keep only what lies within
    // the bitmap grown by the margin.
    std::vector<Polyline> lines = flattened(path, CGSize{CGFloat(width_), CGFloat(height_)});
    // Growing the box by the margin puts the edges made by cutting outside the bitmap, where they
    // cannot be seen. A bitmap 800 wide with a margin of 1 keeps x from -1 to 801.
    const double x0 = -margin, y0 = -margin, x1 = double(width_) + margin, y1 = double(height_) + margin;
    for (Polyline& line : lines) {
        if (!forStroke) {
            const std::vector<CGPoint> poly = clipToBox(line.points, x0, y0, x1, y1);
            // Fewer than three points enclose no area.
            if (poly.size() < 3) continue;
            cairo_move_to(cr_, poly[0].x, poly[0].y);
            for (std::size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr_, poly[i].x, poly[i].y);
            cairo_close_path(cr_);
            continue;
        }
        // Repeating the first point makes the closing edge an ordinary segment, so the loop cuts
        // it like the others.
        if (line.closed) line.points.push_back(line.points.front());
        // whole stays true while no segment has been cut or dropped. open says that Cairo's
        // current point is the end of the segment before, so the next one can go on from there and
        // get a join.
        bool whole = true, open = false;
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            CGPoint a = line.points[i - 1], b = line.points[i];
            if (!clipSegment(a, b, x0, y0, x1, y1)) {
                whole = false;
                open = false;
                continue;
            }
            if (!(a == line.points[i - 1]) || !(b == line.points[i])) whole = false;
            // A segment that was cut at its start, or that follows a gap, begins a new piece.
            // Moving for each segment would lose the joins between neighbours and give each one
            // its own caps.
            if (!open || !(a == line.points[i - 1])) cairo_move_to(cr_, a.x, a.y);
            cairo_line_to(cr_, b.x, b.y);
            open = b == line.points[i];
        }
        // Only an uncut outline may be closed, which joins its last edge to its first. Closing a
        // cut one would draw a line between pieces that do not belong together.
        if (whole && line.closed) cairo_close_path(cr_);
    }
}

// Cairo measures the width and the dash lengths in the matrix that is set when it strokes, so the
// pen matrix must be in place by then. An empty dash list has count 0, which gives a solid line.
void CGContext::applyStroke(const Stroke& line) {
    cairo_set_line_width(cr_, line.width);
    cairo_set_line_cap(cr_, line.cap == CGLineCap::round    ? CAIRO_LINE_CAP_ROUND
                            : line.cap == CGLineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, line.join == CGLineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                             : line.join == CGLineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                              : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, line.miterLimit);
    cairo_set_dash(cr_, line.dashLengths.data(), int(line.dashLengths.size()), line.dashPhase);
}

// How far, in device pixels, a stroke can reach from its path. The scale is the longer of the two
// transformed unit vectors, and a miter join may stick out by up to the miter limit times half the
// width. A width of 4 at scale 2 with limit 10 gives 4 * 2 * 10 + 2 = 82, which is ample. The cap
// keeps the box that emitPath cuts to within the safe coordinate range.
double CGContext::strokeMargin(const Stroke& line) const {
    const CGAffineTransform& t = state().ctm;
    const double scale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
    const double reach = line.width * scale * (line.join == CGLineJoin::miter ? std::max(1.0, line.miterLimit) : 1.0);
    return std::min(reach, kSafeCoordinate / 4) + 2;
}

// Runs draw with an identity matrix on cr_ and the state's blend mode in force. The save and
// restore around it undo whatever draw sets, clips included, so a callback may clip freely.
// Applying the state's alpha is left to draw.
template <typename Paint> void CGContext::paint(Paint&& draw) {
    const State& s = state();
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    if (s.mask) {
        // With a mask, the drawing first goes into a group of its own with plain OVER. The
        // finished group is then put through the mask with the blend mode, so the mode meets the
        // backdrop once and the mask scales the whole result.
        cairo_push_group(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        draw();
        cairo_pop_group_to_source(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_operator(cr_, cairoOperator(s.blendMode));
        cairo_mask_surface(cr_, s.mask.get(), 0, 0);
    } else {
        cairo_set_operator(cr_, cairoOperator(s.blendMode));
        draw();
    }
    cairo_restore(cr_);
}

void CGContext::strokeCurrent(const Stroke& line, const CGAffineTransform& ctm, const CGFloat (&rgba)[4]) {
    // Written as a negated > so that a NaN width is turned away too.
    if (!(line.width > 0) || !std::isfinite(line.width)) return; // width 0 draws nothing
    // The pen follows the ctm passed in, which for a replaced path is the one recorded at the
    // replacement and not the current one.
    const CGAffineTransform pen = ctm.concatenating(CGAffineTransform{1, 0, 0, -1, 0, CGFloat(height_)});
    if (!isInvertible(pen)) return;
    Stroke solid = line;
    const std::vector<DeviceElement>* shape = &path_;
    std::vector<DeviceElement> dashes;
    if (!line.dashLengths.empty() && !withinSafeRange(path_)) {
        // The cut pieces would each restart the pattern: dash the whole path first, then cut.
        solid.dashLengths.clear();
        // Dashing happens in the pen's user space, because the dash lengths are in user units. The
        // dashes are then turned back into device points. If dashed returns null, the whole path
        // is stroked solid.
        const CGPathRef user = userPath(path_, pen.inverted());
        const CGPathMeasure measure(*user);
        if (const CGPathRef dashed = measure.dashed(line.dashPhase, line.dashLengths, 0, measure.length())) {
            dashes = devicePath(*dashed, pen);
            shape = &dashes;
        }
    } else if (!line.dashLengths.empty()) {
        // Estimates how often the pattern repeats, to keep a tiny pattern on a long path from
        // costing too much. The distance through the control points is at least the length of a
        // curve. With lengths {4, 2}, scale 2 and 1200 pixels of path this is 1200 / (6 * 2) = 100
        // repeats; above kMaxDashes the line is drawn solid.
        double total = 0, length = 0;
        for (CGFloat l : line.dashLengths) total += l;
        CGPoint last{};
        for (const DeviceElement& e : path_) {
            for (std::size_t i = 0; i < CGPathElementPointCount(e.type); ++i) {
                if (e.type != CGPathElementType::moveToPoint) length += std::hypot(e.points[i].x - last.x, e.points[i].y - last.y);
                last = e.points[i];
            }
        }
        // The square root of the area scale stands in for the length scale, which has no single
        // value when the axes are scaled differently.
        const double scale = std::sqrt(std::abs(pen.a * pen.d - pen.b * pen.c));
        if (length / (total * scale) > CGPathMeasure::kMaxDashes) solid.dashLengths.clear();
    }
    paint([&] {
        // The path goes in under the identity matrix and the pen matrix is set afterwards. Cairo
        // keeps the points where they are when the matrix changes, so only the pen is transformed:
        // an uneven scale gives a line of uneven width.
        emitPath(*shape, strokeMargin(line), true);
        const cairo_matrix_t m = cairoMatrix(pen);
        cairo_set_matrix(cr_, &m);
        applyStroke(solid);
        cairo_set_source_rgba(cr_, rgba[0], rgba[1], rgba[2], rgba[3] * state().alpha);
        cairo_stroke(cr_);
    });
}

// Painting uses up the path: it is empty afterwards, whether or not anything was drawn. When the
// path stands for its stroke, the stroke is drawn in the fill colour and the rule plays no part.
void CGContext::fillPath(CGPathFillRule rule) {
    if (strokeOutline_) {
        strokeCurrent(strokeOutline_->first, strokeOutline_->second, state().fill);
    } else if (!path_.empty()) {
        paint([&] {
            emitPath(path_, 1, false);
            cairo_set_fill_rule(cr_, cairoFillRule(rule));
            const CGFloat* c = state().fill;
            // The state's alpha multiplies the colour's own, so 0.5 and 0.5 give 0.25.
            cairo_set_source_rgba(cr_, c[0], c[1], c[2], c[3] * state().alpha);
            cairo_fill(cr_);
        });
    }
    beginPath();
}

void CGContext::strokePath() {
    if (strokeOutline_) {
        // The outline's own edges, stroked: approximated by the stroke of the stroke.
        fillPath();
        return;
    }
    if (!path_.empty()) strokeCurrent(state().line, state().ctm, state().stroke);
    beginPath();
}

// The rectangle takes the place of the current path, which is lost.
void CGContext::fill(const CGRect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
}

void CGContext::stroke(const CGRect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

// Goes round paint, so the blend mode, the alpha and the soft mask have no say; only the clip of
// cr_ limits what is erased. The fill rule left on cr_ does not matter either, as a single
// rectangle fills alike under both.
void CGContext::clear(const CGRect& rect) {
    beginPath();
    addRect(rect);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    emitPath(path_, 1, false);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
    beginPath();
}

// Computes no outline. It notes the line style and the ctm as they are now, and leaves path_ as it
// was; fillPath, clip and boundingBoxOfPath look at the note. Later changes to the width or the
// ctm therefore do not alter the outline, and a second call does nothing.
void CGContext::replacePathWithStrokedPath() {
    if (path_.empty() || strokeOutline_) return;
    strokeOutline_ = std::make_pair(state().line, state().ctm);
}

// A new image surface is all zero, which as a mask lets nothing through. It covers the whole
// canvas, so it can be laid on at (0, 0).
std::shared_ptr<cairo_surface_t> CGContext::newMask() const {
    return own(cairo_image_surface_create(CAIRO_FORMAT_A8, int(width_), int(height_)));
}

void CGContext::intersectMask(const std::shared_ptr<cairo_surface_t>& coverage) {
    if (state().mask) {
        cairo_t* m = cairo_create(coverage.get());
        // IN replaces the new coverage by the old mask times that coverage: 0.5 under 0.5 leaves
        // 0.25. The product is written into the new surface because saved states may share the old
        // one, which must stay as it was for them.
        cairo_set_operator(m, CAIRO_OPERATOR_IN);
        cairo_set_source_surface(m, state().mask.get(), 0, 0);
        cairo_paint(m);
        cairo_destroy(m);
    }
    state().mask = coverage;
}

void CGContext::clipToStrokeOutline() {
    const auto& [line, ctm] = *strokeOutline_;
    const CGAffineTransform pen = ctm.concatenating(CGAffineTransform{1, 0, 0, -1, 0, CGFloat(height_)});
    std::shared_ptr<cairo_surface_t> coverage = newMask();
    // With an unusable width or pen the coverage stays zero, so the clip shuts out everything.
    if (line.width > 0 && std::isfinite(line.width) && isInvertible(pen)) {
        cairo_t* saved = cr_;
        // emitPath and applyStroke draw to cr_, so it points at the mask for a moment and must be
        // put back. The new context starts with the identity matrix and an opaque black source, so
        // the stroke writes its coverage.
        cr_ = cairo_create(coverage.get());
        emitPath(path_, strokeMargin(line), true);
        const cairo_matrix_t m = cairoMatrix(pen);
        cairo_set_matrix(cr_, &m);
        applyStroke(line);
        cairo_stroke(cr_);
        cairo_destroy(cr_);
        cr_ = saved;
    }
    intersectMask(coverage);
}

void CGContext::clip(CGPathFillRule rule) {
    if (strokeOutline_) {
        clipToStrokeOutline();
    } else {
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        emitPath(path_, 1, false);
        // The restore has to come before cairo_clip, because it would undo a clip made inside the
        // save. The path is not part of what Cairo saves, so it survives the restore.
        cairo_restore(cr_);
        cairo_set_fill_rule(cr_, cairoFillRule(rule));
        // An empty path clips everything away, as on the platform.
        cairo_clip(cr_);
        // Kept for the transparency layers begun under it, which draw through contexts of their own.
        state().clipPath = std::make_shared<const ClipPath>(ClipPath{state().clipPath, path_, rule});
    }
    beginPath();
}

void CGContext::clip(const CGRect& rect) {
    // Clipping to a rectangle must not use up the path being built, so the path and its recorded
    // outline are set aside and put back.
    const std::vector<DeviceElement> kept = std::move(path_);
    const auto outline = strokeOutline_;
    beginPath();
    addRect(rect);
    clip();
    path_ = kept;
    strokeOutline_ = outline;
}

void CGContext::clip(const CGRect& rect, const CGImage& mask) {
    const CGAffineTransform toCairo = cairoTransform();
    std::shared_ptr<cairo_surface_t> coverage = newMask();
    const CGFloat w = rect.width(), h = rect.height();
    if (isInvertible(toCairo) && w > 0 && h > 0) {
        // Maps the rectangle to the image's pixels, with row 0 at the top edge, maxY. For an image
        // of 100 by 50 in a rectangle at (10, 20) of size 200 by 100, x' = 0.5x - 5 and y' = 60 -
        // 0.5y, so the corner (10, 120) lands on pixel corner (0, 0).
        const CGAffineTransform imageFromUser{CGFloat(mask.width()) / w, 0, 0, -CGFloat(mask.height()) / h,
                                              -CGFloat(mask.width()) / w * rect.minX(),
                                              CGFloat(mask.height()) / h * rect.maxY()};
        // A pattern matrix leads from the place being drawn to the pattern, hence from device
        // pixels back to user space and on to the image.
        const cairo_matrix_t m = cairoMatrix(toCairo.inverted().concatenating(imageFromUser));
        const SurfacePtr image = imageSurface(mask, true);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.get());
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        // Repeating the border pixels outwards keeps the bilinear filter from mixing in
        // transparency along the edges.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_t* saved = cr_;
        cr_ = cairo_create(coverage.get());
        const std::vector<DeviceElement> kept = std::move(path_);
        const auto outline = strokeOutline_;
        beginPath();
        addRect(rect);
        emitPath(path_, 1, false);
        cairo_set_source(cr_, pattern);
        cairo_fill(cr_);
        cairo_destroy(cr_);
        cr_ = saved;
        path_ = kept;
        strokeOutline_ = outline;
        cairo_pattern_destroy(pattern);
    }
    intersectMask(coverage);
    // Nothing outside the rectangle is covered anyway, but narrowing Cairo's clip as well shrinks
    // the clip extents, and with them the bitmap of a layer begun under this clip.
    clip(rect);
}

CGRect CGContext::boundingBoxOfClipPath() const {
    double x0, y0, x1, y1;
    cairo_save(cr_);
    // The extents come back in the matrix of cr_, so the identity gives device pixels, which are
    // then taken to the current user space.
    cairo_identity_matrix(cr_);
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_restore(cr_);
    const CGAffineTransform toCairo = cairoTransform();
    if (!isInvertible(toCairo)) return CGRect::null();
    return CGRect(x0, y0, x1 - x0, y1 - y0).applying(toCairo.inverted());
}

CGContext::PixelRect CGContext::clipPixelExtent() const {
    double x0, y0, x1, y1;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_restore(cr_);
    PixelRect r;
    // Rounds outwards, so pixels the clip only partly covers are included: from 10.2 to 20.7 gives
    // x = 10 and a width of 21 - 10 = 11.
    r.x = int(std::floor(x0));
    r.y = int(std::floor(y0));
    r.width = int(std::ceil(x1)) - r.x;
    r.height = int(std::ceil(y1)) - r.y;
    return r;
}

void CGContext::applyColor(const CGColorRef& color, CGFloat (&into)[4]) const {
    // A null colour leaves the earlier one in place.
    if (!color) return;
    const auto& v = color->components();
    const bool grayColor = color->colorSpace()->model() == CGColorSpaceModel::monochrome;
    CGFloat rgb[3];
    for (int i = 0; i < 3; ++i) rgb[i] = grayColor ? v[0] : v[std::size_t(i)];
    if (alphaInfo_ == CGImageAlphaInfo::none && !grayColor) {
        // The luma is taken before the clamp below, so components above 1 count in full: (2, 0, 0)
        // gives 0.4252 and not 0.2126.
        rgb[0] = rgb[1] = rgb[2] = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    }
    for (int i = 0; i < 3; ++i) into[i] = rgb[i];
    into[3] = v.back();
    // The NaN test is needed because clamp would hand a NaN straight back.
    for (CGFloat& x : into) x = std::isnan(x) ? 0 : std::clamp(x, CGFloat(0), CGFloat(1));
}

void CGContext::setFillColor(const CGColorRef& color) { applyColor(color, state().fill); }
void CGContext::setStrokeColor(const CGColorRef& color) { applyColor(color, state().stroke); }
void CGContext::setLineWidth(CGFloat width) { state().line.width = width; }
void CGContext::setLineCap(CGLineCap cap) { state().line.cap = cap; }
void CGContext::setLineJoin(CGLineJoin join) { state().line.join = join; }
void CGContext::setMiterLimit(CGFloat limit) {
    // A limit below 1 is raised to 1, and a non-finite one becomes 10, which is also Cairo's
    // default.
    state().line.miterLimit = std::isfinite(limit) ? std::max(limit, CGFloat(1)) : 10;
}

void CGContext::setLineDash(CGFloat phase, std::span<const CGFloat> lengths) {
    Stroke& line = state().line;
    // The old pattern goes first, so unusable lengths leave a solid line and not the earlier
    // dashes. No lengths at all, or only zeros, give a period of 0 and a solid line too; a single
    // zero among positive lengths is accepted.
    line.dashLengths.clear();
    line.dashPhase = 0;
    bool usable = std::isfinite(phase);
    CGFloat period = 0;
    for (CGFloat l : lengths) {
        if (!std::isfinite(l) || l < 0) usable = false;
        period += l;
    }
    // Lengths that add up to infinity would never let Cairo's dasher advance: a solid line.
    if (!usable || !(period > 0) || !std::isfinite(2 * period)) return;
    line.dashLengths.assign(lengths.begin(), lengths.end());
    line.dashPhase = phase;
}

void CGContext::setAlpha(CGFloat alpha) {
    state().alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, CGFloat(0), CGFloat(1));
}

void CGContext::setBlendMode(CGBlendMode mode) { state().blendMode = mode; }

namespace {

void addStops(cairo_pattern_t* pattern, const CGGradient& gradient, bool grayTarget) {
    const bool grayStops = gradient.colorSpace()->model() == CGColorSpaceModel::monochrome;
    for (const CGGradient::Stop& s : gradient.stops()) {
        double rgb[3];
        // A grey gradient has one component per stop, which is repeated in all three channels.
        // Drawing RGB stops into a grey context reduces them to luma here, which keeps that
        // context's channels equal.
        for (int i = 0; i < 3; ++i) rgb[i] = grayStops ? s.components[0] : s.components[i];
        if (grayTarget && !grayStops) rgb[0] = rgb[1] = rgb[2] = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        cairo_pattern_add_color_stop_rgba(pattern, s.location, std::clamp(rgb[0], 0.0, 1.0), std::clamp(rgb[1], 0.0, 1.0),
                                          std::clamp(rgb[2], 0.0, 1.0), std::clamp(s.alpha, 0.0, 1.0));
    }
}

} // namespace

void CGContext::drawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end,
                                   CGGradientDrawingOptions options) {
    const CGAffineTransform toCairo = cairoTransform();
    if (!isInvertible(toCairo) || !isFinite(start) || !isFinite(end)) return;
    const bool before = contains(options, CGGradientDrawingOptions::drawsBeforeStartLocation);
    const bool after = contains(options, CGGradientDrawingOptions::drawsAfterEndLocation);
    const CGFloat dx = end.x - start.x, dy = end.y - start.y;
    const CGFloat d2 = dx * dx + dy * dy;
    // Start and end coincide, so there is no direction to draw along, and param below would divide
    // by zero.
    if (d2 == 0) return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, gradient, alphaInfo_ == CGImageAlphaInfo::none);
    // The gradient is defined in user space, so its pattern matrix takes device pixels back there.
    const CGAffineTransform userFromCairo = toCairo.inverted();
    const cairo_matrix_t m = cairoMatrix(userFromCairo);
    cairo_pattern_set_matrix(pattern, &m);
    // PAD extends both ends at once, since Cairo has no setting for one. With neither option set,
    // NONE leaves the area outside the two ends untouched.
    cairo_pattern_set_extend(pattern, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    const PixelRect extent = clipPixelExtent();
    // One-sided extension: pad, then keep the half-plane on the extended side only.
    std::vector<CGPoint> region{{double(extent.x), double(extent.y)},
                                {double(extent.x + extent.width), double(extent.y)},
                                {double(extent.x + extent.width), double(extent.y + extent.height)},
                                {double(extent.x), double(extent.y + extent.height)}};
    auto param = [&](CGPoint q) {
        const CGPoint u = q.applying(userFromCairo);
        // Projects the point on the gradient's axis: 0 at the start, 1 at the end. With start (0,
        // 0) and end (10, 0), the user point (5, 7) gives 50 / 100 = 0.5.
        return ((u.x - start.x) * dx + (u.y - start.y) * dy) / d2;
    };
    if (before != after) {
        // Extending only before the start keeps what lies up to the end, param <= 1; extending
        // only after the end keeps param >= 0.
        region = before ? clipPolygon(region, [&](CGPoint q) { return 1 - param(q); })
                        : clipPolygon(region, [&](CGPoint q) { return param(q); });
    }
    paint([&] {
        // The clip may leave nothing on the wanted side.
        if (region.size() < 3) return;
        cairo_move_to(cr_, region[0].x, region[0].y);
        for (std::size_t i = 1; i < region.size(); ++i) cairo_line_to(cr_, region[i].x, region[i].y);
        cairo_close_path(cr_);
        cairo_clip(cr_);
        cairo_set_source(cr_, pattern);
        cairo_paint_with_alpha(cr_, state().alpha);
    });
    cairo_pattern_destroy(pattern);
}

void CGContext::drawRadialGradient(const CGGradient& gradient, CGPoint startCenter, CGFloat startRadius,
                                   CGPoint endCenter, CGFloat endRadius, CGGradientDrawingOptions options) {
    const CGAffineTransform toCairo = cairoTransform();
    if (!isInvertible(toCairo) || !isFinite(startCenter) || !isFinite(endCenter) || !std::isfinite(startRadius) ||
        !std::isfinite(endRadius) || startRadius < 0 || endRadius < 0)
        return;
    const bool before = contains(options, CGGradientDrawingOptions::drawsBeforeStartLocation);
    const bool after = contains(options, CGGradientDrawingOptions::drawsAfterEndLocation);
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
    addStops(pattern, gradient, alphaInfo_ == CGImageAlphaInfo::none);
    const cairo_matrix_t m = cairoMatrix(toCairo.inverted());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    // One-sided extension keeps the inside of the end circle, or the outside of the start
    // circle: exact when one circle holds the other, as the library's gradients do.
    std::vector<DeviceElement> region;
    if (before != after) {
        // The region is built with the ordinary path calls, which place it by the ctm, so the
        // caller's path is set aside meanwhile.
        const std::vector<DeviceElement> kept = std::move(path_);
        beginPath();
        if (before) {
            addEllipse(CGRect(endCenter.x - endRadius, endCenter.y - endRadius, 2 * endRadius, 2 * endRadius));
        } else {
            addRect(boundingBoxOfClipPath());
            addEllipse(CGRect(startCenter.x - startRadius, startCenter.y - startRadius, 2 * startRadius, 2 * startRadius));
        }
        region = std::move(path_);
        path_ = kept;
    }
    paint([&] {
        if (!region.empty()) {
            emitPath(region, 1, false);
            // Even-odd turns the circle inside the clip's rectangle into a hole, because its
            // points are enclosed twice. A circle on its own fills the same under either rule.
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(cr_);
        }
        cairo_set_source(cr_, pattern);
        cairo_paint_with_alpha(cr_, state().alpha);
    });
    cairo_pattern_destroy(pattern);
}

void CGContext::draw(const CGImage& image, const CGRect& rect) {
    drawImage(image, rect, ImageEdges::antialiased);
}

// Turns off antialiasing for the edges, so a pixel is either drawn in full or not at all, and no
// half-covered pixels arise along them.
void CGContext::drawLayerContents(const CGImage& image, const CGRect& rect) {
    drawImage(image, rect, ImageEdges::pixelCentres);
}

void CGContext::drawMaskedLayerContents(const CGImage& image, const CGRect& rect) {
    drawImage(image, rect, ImageEdges::touchedPixels);
}

void CGContext::drawImage(const CGImage& image, const CGRect& rect, ImageEdges edges) {
    const CGAffineTransform toCairo = cairoTransform();
    const CGFloat w = rect.width(), h = rect.height();
    if (!isInvertible(toCairo) || !(w > 0) || !(h > 0)) return;
    const CGAffineTransform imageFromUser{CGFloat(image.width()) / w, 0, 0, -CGFloat(image.height()) / h,
                                          -CGFloat(image.width()) / w * rect.minX(),
                                          CGFloat(image.height()) / h * rect.maxY()};
    // Takes device pixels back to user space and on to image pixels, with image row 0 at the
    // rectangle's maxY.
    const cairo_matrix_t m = cairoMatrix(toCairo.inverted().concatenating(imageFromUser));
    const SurfacePtr surface = imageSurface(image, false);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    const std::vector<DeviceElement> kept = std::move(path_);
    const auto outline = strokeOutline_;
    CGRect covered = rect;
    if (edges == ImageEdges::touchedPixels) {
        // A pixel touches an edge when its centre lies within half the pixel's extent across the
        // edge, (|x| + |y|) / 2 of the edge's unit normal in device space: each pair of sides
        // moves out by that, in user space.
        const CGFloat det = std::abs(toCairo.a * toCairo.d - toCairo.b * toCairo.c);
        covered = rect.insetBy(-(std::abs(toCairo.c) + std::abs(toCairo.d)) / 2 / det,
                               -(std::abs(toCairo.a) + std::abs(toCairo.b)) / 2 / det);
    }
    beginPath();
    addRect(covered);
    const std::vector<DeviceElement> area = std::move(path_);
    // The path and outline are back before paint runs, so the callback draws from its own copy of
    // the area and the caller's path is unharmed.
    path_ = kept;
    strokeOutline_ = outline;
    paint([&] {
        emitPath(area, 1, false);
        // Must come before cairo_clip, which takes the antialiasing in force at that moment. The
        // restore in paint sets it back.
        if (edges != ImageEdges::antialiased) cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_clip(cr_);
        cairo_set_source(cr_, pattern);
        cairo_paint_with_alpha(cr_, state().alpha);
    });
    cairo_pattern_destroy(pattern);
}

void CGContext::composite(cairo_surface_t* source, double x, double y) {
    // A bitmap that could not be made holds nothing, and would put the context in its error.
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) return;
    // x and y are device pixels, since paint sets the identity matrix. The state's alpha, blend
    // mode and mask apply to the bitmap as a whole.
    paint([&] {
        cairo_set_source_surface(cr_, source, x, y);
        cairo_paint_with_alpha(cr_, state().alpha);
    });
}

void CGContext::beginTransparencyLayer() {
    // Only the part of the canvas the clip lets through needs a bitmap, which keeps small layers
    // cheap.
    const PixelRect extent = clipPixelExtent();
    saveGState();
    std::shared_ptr<cairo_surface_t> bitmap = makeBitmap(std::max(extent.width, 0), std::max(extent.height, 0));
    // With this offset the layer's context goes on using canvas coordinates: if the extent starts
    // at x = 10, a point at x = 12 lands in column 2 of the bitmap. The points in path_ and the
    // masks need no change.
    cairo_surface_set_device_offset(bitmap.get(), -extent.x, -extent.y);
    // Pushed after the save, so the recorded depth includes the layer's own state, and before cr_
    // is replaced, so the outer context is kept.
    layers_.push_back({states_.size(), cr_, bitmap, extent.x, extent.y});
    cr_ = cairo_create(bitmap.get());
    // The clip, made again in the layer's context: the same paths give the same pixels.
    std::vector<const ClipPath*> clips;
    // The chain runs from the newest clip to the oldest, so it is gathered first and then replayed
    // in the order the clips were made.
    for (const ClipPath* c = state().clipPath.get(); c; c = c->before.get()) clips.push_back(c);
    for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
        emitPath((*it)->path, 1, false);
        cairo_set_fill_rule(cr_, cairoFillRule((*it)->rule));
        cairo_clip(cr_);
    }
    // The state below keeps the alpha, blend mode and mask for the finished layer. Left on inside
    // as well, an alpha of 0.5 would act twice and give 0.25.
    State& inner = state();
    inner.alpha = 1;
    inner.blendMode = CGBlendMode::normal;
    inner.mask.reset();
}

// Either way the bitmap starts transparent, and dropping the last reference destroys the surface.
std::shared_ptr<cairo_surface_t> CGContext::makeBitmap(int width, int height) {
    if (pool_) return own(pool_->makeSurface(width, height));
    return own(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

// Closes the innermost layer and hands out its bitmap and its place on the canvas, without drawing
// it. Needs an open layer. Saves left open inside the layer are restored first; restoreGState
// stops at stateDepth, which is just where the loop ends.
std::shared_ptr<cairo_surface_t> CGContext::popLayer(int& x, int& y) {
    while (states_.size() > layers_.back().stateDepth) restoreGState();
    Layer layer = std::move(layers_.back());
    layers_.pop_back();
    cairo_destroy(cr_);
    cr_ = layer.outer;
    // Undoes the saveGState of beginTransparencyLayer by hand, because that cairo_save was made on
    // the outer context, which cr_ must be again before cairo_restore is called.
    states_.pop_back();
    cairo_restore(cr_);
    x = layer.x;
    y = layer.y;
    // The caller places the bitmap by x and y, so the offset has to go or the position would count
    // twice.
    cairo_surface_set_device_offset(layer.bitmap.get(), 0, 0);
    cairo_surface_flush(layer.bitmap.get());
    // A member of a local variable is not moved on return by itself, so the move is spelled out.
    return std::move(layer.bitmap);
}

void CGContext::maskBy(cairo_surface_t* mask, int x, int y) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // DEST_IN keeps what is already drawn in proportion to the mask's alpha. Beyond the mask's
    // edges the source is transparent, so there the drawing is erased, within the clip. The
    // state's alpha, blend mode and mask are not used.
    cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(cr_, mask, x, y);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

std::shared_ptr<cairo_surface_t> CGContext::takeTransparencyLayer(int& x, int& y) {
    if (layers_.empty()) {
        x = y = 0;
        // Without an open layer the caller still gets a surface, with no pixels, and not null.
        return own(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    }
    return popLayer(x, y);
}

void CGContext::endTransparencyLayer() {
    if (layers_.empty()) return;
    int x = 0, y = 0;
    // The layer is popped before it is composited, so the outer state's alpha, blend mode and mask
    // apply, and the drawing goes to the outer context.
    const std::shared_ptr<cairo_surface_t> bitmap = popLayer(x, y);
    composite(bitmap.get(), x, y);
}

} // namespace tavelo
