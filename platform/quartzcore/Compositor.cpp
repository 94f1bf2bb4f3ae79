#include "platform/quartzcore/Compositor.hpp"

#include "platform/coregraphics/CGGradient.hpp"
#include "platform/coregraphics/CGPathMeasure.hpp"
#include "platform/quartzcore/CAGradientLayer.hpp"
#include "platform/quartzcore/CAShapeLayer.hpp"
#include "platform/quartzcore/GaussianBlur.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace tavelo {
namespace {

using LayerValues = std::shared_ptr<const CALayer>;

std::mutex warningMutex;
CompositorWarningHandler warningHandler;

void warn(const std::string& message) {
    CompositorWarningHandler handler;
    {
        const std::lock_guard lock(warningMutex);
        handler = warningHandler;
    }
    if (handler) handler(message);
    else std::cerr << "tavelo: " << message << '\n';
}

// The layer's bounds coordinates to its superlayer's: q = position + M·(p − anchor), with the
// transform flattened by dropping z (an orthographic projection).
CGAffineTransform toSuperlayer(const CALayer& v) {
    const CGRect& b = v.bounds();
    const CGPoint anchor{b.origin.x + v.anchorPoint().x * b.size.width, b.origin.y + v.anchorPoint().y * b.size.height};
    const CATransform3D& m = v.transform();
    return CGAffineTransform::translation(-anchor.x, -anchor.y)
        .concatenating({m.m11, m.m12, m.m21, m.m22, m.m41, m.m42})
        .concatenating(CGAffineTransform::translation(v.position().x, v.position().y));
}

// No shadow is drawn without a colour; the default colour is opaque black.
bool castsShadow(const CALayer& v) {
    return v.shadowColor() && v.shadowOpacity() > 0 && std::isfinite(v.shadowOpacity());
}

CGFloat unitOpacity(float opacity) { return std::isnan(opacity) ? 0 : std::clamp(CGFloat(opacity), CGFloat(0), CGFloat(1)); }

// Where the contents image goes in the bounds. The names read as on screen: "top" is the
// bounds' minY edge, since layer coordinates run downwards.
CGRect contentsRect(std::string_view gravity, const CGRect& bounds, CGSize natural) {
    const CGFloat bw = bounds.width(), bh = bounds.height();
    if (gravity == "resizeAspect" || gravity == "resizeAspectFill") {
        const CGFloat sx = bw / natural.width, sy = bh / natural.height;
        const CGFloat s = gravity == "resizeAspect" ? std::min(sx, sy) : std::max(sx, sy);
        const CGFloat w = natural.width * s, h = natural.height * s;
        return {bounds.midX() - w / 2, bounds.midY() - h / 2, w, h};
    }
    static constexpr std::array<std::pair<std::string_view, std::pair<int, int>>, 9> placed{{
        {"center", {0, 0}}, {"top", {0, -1}}, {"bottom", {0, 1}}, {"left", {-1, 0}}, {"right", {1, 0}},
        {"topLeft", {-1, -1}}, {"topRight", {1, -1}}, {"bottomLeft", {-1, 1}}, {"bottomRight", {1, 1}},
    }};
    for (const auto& [name, where] : placed) {
        if (gravity != name) continue;
        const CGFloat x = where.first < 0 ? bounds.minX() : where.first > 0 ? bounds.maxX() - natural.width
                                                                            : bounds.midX() - natural.width / 2;
        const CGFloat y = where.second < 0 ? bounds.minY() : where.second > 0 ? bounds.maxY() - natural.height
                                                                              : bounds.midY() - natural.height / 2;
        return {x, y, natural.width, natural.height};
    }
    return bounds; // "resize" and unknown names
}

CGSize naturalSize(const CGImage& image, CGFloat contentsScale) {
    const CGFloat scale = contentsScale > 0 && std::isfinite(contentsScale) ? contentsScale : 1;
    return {CGFloat(image.width()) / scale, CGFloat(image.height()) / scale};
}

// Whether the transform keeps rectangles' edges along pixel rows and columns. There a layer's
// contents end on whole pixels, as the platform draws layer edges without antialiasing, so that
// a mask whose soft edge runs along them shapes that edge alone; turned contents keep soft
// edges, so that a turned image does not show steps.
bool alongPixelGrid(const CGAffineTransform& t) {
    const CGFloat scale = std::max({std::abs(t.a), std::abs(t.b), std::abs(t.c), std::abs(t.d)});
    const CGFloat tiny = scale * 1e-12;
    return (std::abs(t.b) <= tiny && std::abs(t.c) <= tiny) || (std::abs(t.a) <= tiny && std::abs(t.d) <= tiny);
}

CGLineCap lineCap(std::string_view name) {
    return name == kCALineCapRound ? CGLineCap::round : name == kCALineCapSquare ? CGLineCap::square : CGLineCap::butt;
}

CGLineJoin lineJoin(std::string_view name) {
    return name == kCALineJoinRound ? CGLineJoin::round : name == kCALineJoinBevel ? CGLineJoin::bevel : CGLineJoin::miter;
}

// The path the stroke paints: trimmed to [strokeStart, strokeEnd] of the whole length, then
// dashed with the phase counted from the start of the untrimmed path. NaN ends, or a start at
// or after the end, stroke nothing.
CGPathRef strokedPart(const CAShapeLayer& shape) {
    const CGPathRef& path = shape.path();
    const CGFloat s0 = shape.strokeStart(), s1 = shape.strokeEnd();
    if (std::isnan(s0) || std::isnan(s1)) return nullptr;
    const CGFloat start = std::clamp(s0, CGFloat(0), CGFloat(1)), end = std::clamp(s1, CGFloat(0), CGFloat(1));
    if (start >= end) return nullptr;
    const bool trims = start > 0 || end < 1;
    if (!trims && shape.lineDashPattern().empty()) return path;
    const CGPathMeasure measure(*path);
    const CGFloat from = start * measure.length(), to = end * measure.length();
    if (!shape.lineDashPattern().empty()) {
        if (CGPathRef dashed = measure.dashed(shape.lineDashPhase(), shape.lineDashPattern(), from, to)) return dashed;
    }
    return trims ? measure.trimmed(from, to) : path;
}

CGFloat strokeReach(const CAShapeLayer& shape) {
    const CGFloat w = std::isfinite(shape.lineWidth()) ? std::max(shape.lineWidth(), CGFloat(0)) : 0;
    const CGFloat miter = lineJoin(shape.lineJoin()) == CGLineJoin::miter ? std::max(shape.miterLimit(), CGFloat(1)) : 1;
    return w / 2 * (std::isfinite(miter) ? miter : 10) + (lineCap(shape.lineCap()) == CGLineCap::square ? w : 0);
}

class Renderer {
public:
    Renderer(CGContext& context, std::optional<double> mediaTime) : ctx_(context), mediaTime_(mediaTime) {}

    // Draws a layer in its superlayer's space, faded by the alpha of ancestors drawn without a
    // group of their own.
    void drawLayer(const CALayer& model, std::size_t depth, CGFloat alpha = 1) {
        const LayerValues v = values(model);
        if (v->isHidden()) return;
        ctx_.saveGState();
        ctx_.concatenate(toSuperlayer(*v));
        drawInOwnSpace(model, *v, depth, alpha);
        ctx_.restoreGState();
    }

    // A layer draws straight into the render target unless it needs an isolated group of its
    // own, so that a blended layer blends with everything drawn beneath it in the target, also
    // from inside transform-only superlayers. It needs one for a mask or a shadow, for its own
    // compositing filter over more than one paint or over sublayers, and for an opacity below 1
    // over more than one paint or sublayer; a single one takes the opacity itself.
    void drawInOwnSpace(const CALayer& model, const CALayer& v, std::size_t depth, CGFloat alpha = 1) {
        if (depth > kCompositorMaxDepth) {
            if (!warnedOfDepth_) {
                warn("Compositor: layers nested more than kCompositorMaxDepth (" + std::to_string(kCompositorMaxDepth) +
                     ") below the rendered layer are not drawn");
            }
            warnedOfDepth_ = true;
            return;
        }
        const CGFloat opacity = unitOpacity(v.opacity()) * alpha;
        if (opacity <= 0) return;
        const std::optional<CGBlendMode> named =
            v.compositingFilter() ? blendModeForCompositingFilter(*v.compositingFilter()) : std::nullopt;
        const bool filter = named.has_value();
        const CGBlendMode mode = named.value_or(CGBlendMode::normal);
        const bool shadow = castsShadow(v);
        const std::shared_ptr<CALayer>& mask = model.mask();
        int parts = paintCount(v);
        for (const auto& sub : model.sublayers()) parts += values(*sub)->isHidden() ? 0 : 1;
        const bool sublayers = parts > paintCount(v);
        const bool group = mask || shadow || (filter && (sublayers || parts > 1)) || (opacity < 1 && parts > 1);

        ctx_.saveGState();
        if (group) {
            const CGRect extent = subtreeExtent(model, v, depth);
            if (extent.isNull() || extent.isEmpty()) {
                ctx_.restoreGState();
                return;
            }
            clipToPixelsAround(extent);
            ctx_.setAlpha(opacity);
            ctx_.setBlendMode(mode);
            ctx_.beginTransparencyLayer();
        } else {
            ctx_.setAlpha(opacity);
            ctx_.setBlendMode(mode);
        }
        if (v.masksToBounds()) ctx_.clip(v.bounds());
        if (shadow) ctx_.beginTransparencyLayer();
        ctx_.saveGState();
        ctx_.concatenate(contentFlip(v));
        drawContent(v, mask != nullptr);
        drawSublayers(model, depth, group ? 1 : opacity);
        ctx_.restoreGState();
        // The shadow's offset is in the layer's own geometry, which its flip does not turn.
        if (shadow) endWithShadow(v);
        if (mask) {
            ctx_.beginTransparencyLayer();
            ctx_.saveGState();
            ctx_.concatenate(contentFlip(v));
            drawLayer(*mask, depth + 1);
            ctx_.restoreGState();
            int x = 0, y = 0;
            const auto pixels = ctx_.takeTransparencyLayer(x, y);
            ctx_.maskBy(pixels.get(), x, y);
        }
        if (group) ctx_.endTransparencyLayer();
        ctx_.restoreGState();
    }

private:
    // The presentation values; without animations they are the model's, shown without a copy.
    LayerValues values(const CALayer& model) {
        if (!mediaTime_ || !model.hasAnimations()) return LayerValues(LayerValues(), &model); // not owned
        auto [it, added] = presentations_.try_emplace(&model);
        if (added) it->second = model.presentation(*mediaTime_);
        return it->second;
    }

    // The extent only bounds the group's work: its clip takes in every device pixel the extent
    // touches, so that it never thins the antialiased edges of what the group holds.
    void clipToPixelsAround(const CGRect& extent) {
        const CGAffineTransform toPixels = ctx_.cairoTransform();
        if (toPixels.a * toPixels.d - toPixels.b * toPixels.c == 0) {
            ctx_.clip(extent);
            return;
        }
        const CGRect box = extent.applying(toPixels);
        const CGFloat x0 = std::floor(box.minX()), y0 = std::floor(box.minY());
        const CGFloat x1 = std::ceil(box.maxX()), y1 = std::ceil(box.maxY());
        const CGAffineTransform back = toPixels.inverted();
        ctx_.beginPath();
        ctx_.move(CGPoint{x0, y0}.applying(back));
        ctx_.addLine(CGPoint{x1, y0}.applying(back));
        ctx_.addLine(CGPoint{x1, y1}.applying(back));
        ctx_.addLine(CGPoint{x0, y1}.applying(back));
        ctx_.closePath();
        ctx_.clip();
    }

    static int paintCount(const CALayer& v) {
        int n = (v.backgroundColor() ? 1 : 0) + (v.contents() ? 1 : 0);
        if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&v)) n += (shape->fillColor() ? 1 : 0) + (shape->strokeColor() ? 1 : 0);
        if (dynamic_cast<const CAGradientLayer*>(&v)) ++n;
        return n;
    }

    // What the layer and its sublayers can show, in its own space; null when nothing.
    CGRect subtreeExtent(const CALayer& model, const CALayer& v, std::size_t depth) {
        CGRect box = contentExtent(model, v, depth);
        if (!box.isNull()) box = box.applying(contentFlip(v));
        if (v.masksToBounds()) box = box.intersection(v.bounds());
        if (!box.isNull() && castsShadow(v)) {
            const CGFloat grow = 1.5 * std::max(v.shadowRadius(), CGFloat(0)) + 1;
            const CGRect shadowBox = box.offsetBy(v.shadowOffset().width, v.shadowOffset().height).insetBy(-grow, -grow);
            box = box.unionWith(shadowBox);
        }
        // Outside its mask's extent the layer shows nothing, shadow included: a padded layer
        // under a small mask costs a small bitmap, here and in the groups of its superlayers.
        if (!box.isNull() && model.mask()) box = box.intersection(maskExtent(*model.mask(), v, depth));
        return box;
    }

    // What the mask can cover in the space of the layer it masks; null when nothing.
    CGRect maskExtent(const CALayer& mask, const CALayer& v, std::size_t depth) {
        const LayerValues mv = values(mask);
        if (mv->isHidden()) return CGRect::null();
        const CGRect box = subtreeExtent(mask, *mv, depth + 1);
        return box.isNull() ? box : box.applying(toSuperlayer(*mv)).applying(contentFlip(v));
    }

    // What the content and the sublayers can cover, before the layer's flip.
    CGRect contentExtent(const CALayer& model, const CALayer& v, std::size_t depth) {
        CGRect box = CGRect::null();
        const CGRect& b = v.bounds();
        if (v.backgroundColor() || dynamic_cast<const CAGradientLayer*>(&v)) box = box.unionWith(b);
        if (v.contents()) box = box.unionWith(contentsRect(v.contentsGravity(), b, naturalSize(*v.contents(), v.contentsScale())));
        if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&v); shape && shape->path() && !shape->path()->isEmpty()) {
            const CGFloat reach = shape->strokeColor() ? strokeReach(*shape) : 0;
            box = box.unionWith(shape->path()->boundingBox().insetBy(-reach - 1, -reach - 1));
        }
        if (depth < kCompositorMaxDepth) {
            for (const auto& sub : model.sublayers()) {
                const LayerValues sv = values(*sub);
                if (sv->isHidden()) continue;
                const CGRect inner = subtreeExtent(*sub, *sv, depth + 1);
                if (!inner.isNull()) box = box.unionWith(inner.applying(toSuperlayer(*sv)));
            }
        }
        return box;
    }

    // A flipped geometry mirrors everything the layer shows, its content, sublayers and mask,
    // top for bottom within its bounds; its own placement in the superlayer stays.
    static CGAffineTransform contentFlip(const CALayer& v) {
        if (!v.isGeometryFlipped()) return CGAffineTransform::identity();
        const CGRect& b = v.bounds();
        return {1, 0, 0, -1, 0, b.minY() + b.maxY()};
    }

    void drawSublayers(const CALayer& model, std::size_t depth, CGFloat alpha) {
        const auto& sublayers = model.sublayers();
        if (sublayers.empty()) return;
        std::vector<const CALayer*> order;
        order.reserve(sublayers.size());
        for (const auto& sub : sublayers) order.push_back(sub.get());
        std::stable_sort(order.begin(), order.end(), [&](const CALayer* a, const CALayer* b) {
            return values(*a)->zPosition() < values(*b)->zPosition();
        });
        ctx_.saveGState();
        ctx_.setAlpha(1);
        ctx_.setBlendMode(CGBlendMode::normal);
        for (const CALayer* sub : order) drawLayer(*sub, depth + 1, alpha);
        ctx_.restoreGState();
    }

    void drawContent(const CALayer& v, bool masked) {
        const CGRect& bounds = v.bounds();
        if (v.backgroundColor()) {
            ctx_.setFillColor(v.backgroundColor());
            ctx_.fill(bounds);
        }
        if (const auto& image = v.contents()) {
            const CGRect rect = contentsRect(v.contentsGravity(), bounds, naturalSize(*image, v.contentsScale()));
            // Images put their first row at maxY: flip about the rectangle so it shows upright.
            ctx_.saveGState();
            ctx_.concatenate({1, 0, 0, -1, 0, rect.minY() + rect.maxY()});
            if (alongPixelGrid(ctx_.cairoTransform())) {
                ctx_.drawLayerContents(*image, rect);
            } else if (masked) {
                // The mask shapes the turned edges: softened by the contents too, they would fade twice.
                ctx_.drawMaskedLayerContents(*image, rect);
            } else {
                ctx_.draw(*image, rect);
            }
            ctx_.restoreGState();
        }
        if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&v)) drawShape(*shape);
        if (const auto* gradient = dynamic_cast<const CAGradientLayer*>(&v)) drawGradient(*gradient);
    }

    void drawShape(const CAShapeLayer& shape) {
        const CGPathRef& path = shape.path();
        if (!path || path->isEmpty()) return;
        if (shape.fillColor()) {
            ctx_.addPath(*path);
            ctx_.setFillColor(shape.fillColor());
            ctx_.fillPath(shape.fillRule() == kCAFillRuleEvenOdd ? CGPathFillRule::evenOdd : CGPathFillRule::winding);
        }
        // Width 0 strokes nothing, as the context does.
        if (!shape.strokeColor() || !(shape.lineWidth() > 0)) return;
        const CGPathRef stroked = strokedPart(shape);
        if (!stroked || stroked->isEmpty()) return;
        ctx_.addPath(*stroked);
        ctx_.setStrokeColor(shape.strokeColor());
        ctx_.setLineWidth(shape.lineWidth());
        ctx_.setLineCap(lineCap(shape.lineCap()));
        ctx_.setLineJoin(lineJoin(shape.lineJoin()));
        ctx_.setMiterLimit(shape.miterLimit());
        ctx_.setLineDash(0, {});
        ctx_.strokePath();
    }

    // Degenerate geometry (start on end, or a zero half-axis) draws nothing.
    void drawGradient(const CAGradientLayer& layer) {
        const auto& colors = layer.colors();
        if (colors.empty()) return;
        std::span<const CGFloat> locations;
        if (layer.locations() && layer.locations()->size() == colors.size()) locations = *layer.locations();
        const CGGradientRef gradient = CGGradient::make(CGColorSpaceCreateDeviceRGB(), colors, locations);
        if (!gradient) return;
        const CGRect& b = layer.bounds();
        const CGPoint start{b.minX() + layer.startPoint().x * b.width(), b.minY() + layer.startPoint().y * b.height()};
        const CGPoint end{b.minX() + layer.endPoint().x * b.width(), b.minY() + layer.endPoint().y * b.height()};
        const auto both = CGGradientDrawingOptions::drawsBeforeStartLocation | CGGradientDrawingOptions::drawsAfterEndLocation;
        ctx_.saveGState();
        ctx_.clip(b);
        if (layer.type() == kCAGradientLayerRadial) {
            const CGFloat rx = std::abs(end.x - start.x), ry = std::abs(end.y - start.y);
            if (rx > 0 && ry > 0) {
                ctx_.translateBy(start.x, start.y);
                ctx_.scaleBy(rx, ry);
                ctx_.drawRadialGradient(*gradient, {}, 0, {}, 1, both);
            }
        } else {
            ctx_.drawLinearGradient(*gradient, start, end, both);
        }
        ctx_.restoreGState();
    }

    // The shadow: the group's alpha blurred (σ = radius / 2, in the layer's space), tinted with
    // the shadow colour × opacity and moved by the offset, which is in the layer's own space and
    // so turns and scales with it. Drawn beneath the group.
    void endWithShadow(const CALayer& v) {
        int x = 0, y = 0;
        const auto group = ctx_.takeTransparencyLayer(x, y);
        const CGAffineTransform t = ctx_.cairoTransform();
        const double scale = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
        const double sigma = std::max(v.shadowRadius(), CGFloat(0)) / 2 * scale;
        const int reach = std::isfinite(sigma) ? gaussianBlurReach(sigma) : 0;
        CGFloat rgba[4] = {0, 0, 0, 1};
        if (const CGColorRef color = v.shadowColor()->converted(CGColorSpaceCreateDeviceRGB())) {
            for (int i = 0; i < 4; ++i) rgba[i] = std::clamp(color->components()[std::size_t(i)], CGFloat(0), CGFloat(1));
        }
        rgba[3] *= std::clamp(CGFloat(v.shadowOpacity()), CGFloat(0), CGFloat(1));
        if (const auto shadow = shadowOf(group.get(), sigma, reach, rgba)) {
            const CGSize o = v.shadowOffset();
            const double dx = t.a * o.width + t.c * o.height, dy = t.b * o.width + t.d * o.height;
            if (std::isfinite(dx) && std::isfinite(dy)) ctx_.composite(shadow.get(), x - reach + dx, y - reach + dy);
        }
        ctx_.composite(group.get(), x, y);
    }

    // The group's alpha, grown by `reach` on every side, blurred and tinted with the colour (its
    // alpha already times the opacity). Null when it shows nothing, or with a warning when its
    // bitmap cannot be made.
    std::shared_ptr<cairo_surface_t> shadowOf(cairo_surface_t* group, double sigma, int reach,
                                              const CGFloat (&rgba)[4]) {
        const int w = cairo_image_surface_get_width(group), h = cairo_image_surface_get_height(group);
        if (w <= 0 || h <= 0 || !(rgba[3] > 0)) return nullptr;
        const int sw = w + 2 * reach, sh = h + 2 * reach;
        // A new bitmap is clear already.
        std::shared_ptr<cairo_surface_t> tinted = ctx_.makeBitmap(sw, sh);
        if (const cairo_status_t status = cairo_surface_status(tinted.get()); status != CAIRO_STATUS_SUCCESS) {
            std::ostringstream message;
            message << "Compositor: a shadow is not drawn: its " << sw << " x " << sh
                    << " pixel bitmap cannot be made (" << cairo_status_to_string(status) << ")";
            warn(message.str());
            return nullptr;
        }
        std::vector<std::uint8_t> plane(std::size_t(sw) * std::size_t(sh));
        const unsigned char* data = cairo_image_surface_get_data(group);
        const int stride = cairo_image_surface_get_stride(group);
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                std::uint32_t word;
                std::memcpy(&word, data + std::ptrdiff_t(row) * stride + 4 * col, 4);
                plane[std::size_t(row + reach) * std::size_t(sw) + std::size_t(col + reach)] = std::uint8_t(word >> 24);
            }
        }
        gaussianBlur(plane, std::size_t(sw), std::size_t(sh), std::size_t(sw), sigma);
        // The tinted pixel depends on the coverage byte alone.
        std::array<std::uint32_t, 256> tint{};
        for (std::size_t coverage = 1; coverage < tint.size(); ++coverage) {
            const double a = double(coverage) * rgba[3];
            tint[coverage] = std::uint32_t(std::lround(a)) << 24 | std::uint32_t(std::lround(a * rgba[0])) << 16 |
                             std::uint32_t(std::lround(a * rgba[1])) << 8 | std::uint32_t(std::lround(a * rgba[2]));
        }
        unsigned char* out = cairo_image_surface_get_data(tinted.get());
        const int outStride = cairo_image_surface_get_stride(tinted.get());
        for (int row = 0; row < sh; ++row) {
            for (int col = 0; col < sw; ++col) {
                const std::uint8_t coverage = plane[std::size_t(row) * std::size_t(sw) + std::size_t(col)];
                if (coverage != 0) std::memcpy(out + std::ptrdiff_t(row) * outStride + 4 * col, &tint[coverage], 4);
            }
        }
        cairo_surface_mark_dirty(tinted.get());
        return tinted;
    }

    CGContext& ctx_;
    std::optional<double> mediaTime_;
    std::unordered_map<const CALayer*, std::shared_ptr<CALayer>> presentations_;
    bool warnedOfDepth_ = false;
};

} // namespace

std::optional<CGBlendMode> blendModeForCompositingFilter(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, CGBlendMode>, 16> modes{{
        {"multiplyBlendMode", CGBlendMode::multiply},
        {"screenBlendMode", CGBlendMode::screen},
        {"overlayBlendMode", CGBlendMode::overlay},
        {"darkenBlendMode", CGBlendMode::darken},
        {"lightenBlendMode", CGBlendMode::lighten},
        {"colorDodgeBlendMode", CGBlendMode::colorDodge},
        {"colorBurnBlendMode", CGBlendMode::colorBurn},
        {"hardLightBlendMode", CGBlendMode::hardLight},
        {"softLightBlendMode", CGBlendMode::softLight},
        {"differenceBlendMode", CGBlendMode::difference},
        {"exclusionBlendMode", CGBlendMode::exclusion},
        {"hueBlendMode", CGBlendMode::hue},
        {"saturationBlendMode", CGBlendMode::saturation},
        {"colorBlendMode", CGBlendMode::color},
        {"luminosityBlendMode", CGBlendMode::luminosity},
        {"xor", CGBlendMode::XOR},
    }};
    for (const auto& [n, mode] : modes)
        if (n == name) return mode;
    return std::nullopt;
}

CompositorWarningHandler setCompositorWarningHandler(CompositorWarningHandler handler) {
    const std::lock_guard lock(warningMutex);
    return std::exchange(warningHandler, std::move(handler));
}

void Compositor::render(const CALayer& root, double mediaTime, CGContext& context) {
    Renderer(context, mediaTime).drawLayer(root, 0);
}

void render(const CALayer& layer, CGContext& context) {
    if (layer.isHidden()) return;
    // One group, so that the context's alpha, blend mode and mask apply to the whole result.
    context.beginTransparencyLayer();
    Renderer(context, std::nullopt).drawInOwnSpace(layer, layer, 0);
    context.endTransparencyLayer();
}

CGImageRef makeBackingStore(CALayer& layer) {
    const CGRect& b = layer.bounds();
    const CGFloat scale = layer.contentsScale() > 0 && std::isfinite(layer.contentsScale()) ? layer.contentsScale() : 1;
    const double w = std::ceil(b.width() * scale), h = std::ceil(b.height() * scale);
    if (!(w >= 1 && h >= 1) || w * h > double(kCGContextMaxPixels)) return nullptr;
    const CGContextRef context = CGContext::makeRGBA(std::size_t(w), std::size_t(h));
    if (!context) return nullptr;
    // The bounds span the whole bitmap, rounded up to whole pixels as it is: the contents are
    // shown stretched over the bounds, so a point drawn at p shows at p, flipped or not.
    context->concatenate({w / b.width(), 0, 0, -h / b.height(), 0, h});
    context->translateBy(-b.minX(), -b.minY());
    layer.draw(*context);
    return context->makeImage();
}

} // namespace tavelo
