/*
 * Lays out and draws one text with Core Text, as a fill, a stroke or both. Setters store a value
 * and mark the content stale; sizeToFitText() later rebuilds the attributed string, the
 * framesetters, the drawing rect and its anchor in one go. draw() makes a frame from each
 * framesetter and paints them in the chosen order. It returns early while there is no attributed
 * string, so sizeToFitText() has to run once before the first draw.
 */
#include "tavelo/rendering/CoreTextRenderLayer.hpp"

#include "platform/coregraphics/CGContext.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloLogger.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace tavelo {

NSTextAlignment textAlignment(TextJustification justification) noexcept {
    switch (justification) {
    case TextJustification::left: return NSTextAlignment::left;
    case TextJustification::right: return NSTextAlignment::right;
    case TextJustification::center: return NSTextAlignment::center;
    // The four variants share one alignment, so the choice for the last line is not carried over.
    case TextJustification::justifyLastLineLeft:
    case TextJustification::justifyLastLineRight:
    case TextJustification::justifyLastLineCenter:
    case TextJustification::justifyLastLineFull: return NSTextAlignment::justified;
    }
    // Reached only by a raw value outside the enumerators.
    return NSTextAlignment::left;
}

CGFloat boundedFontSize(CGFloat size, std::string_view layerName) {
    // Written as a negation so that NaN, like any size up to the limit, is returned unchanged and
    // without a warning.
    if (!(size > kMaxTextFontSize)) return size;
    TaveloLogger::shared()->warn([&] {
        char asked[32];
        // to_chars writes no terminator, so the string is built from the start and end pointers.
        const auto end = std::to_chars(asked, asked + sizeof asked, size).ptr;
        return "The text of " + std::string(layerName) + " is drawn at size " + std::to_string(int(kMaxTextFontSize)) +
               ", the largest there is, not at " + std::string(asked, end) + ".";
    });
    return kMaxTextFontSize;
}

std::optional<std::array<CGFloat, 3>> rgbComponents(const CGColor& color) {
    const auto& c = color.components();
    // Two components are a grey and its alpha: a grey of 0.5 becomes (0.5, 0.5, 0.5). With four,
    // the last is alpha and is dropped. Any other count gives nullopt, and the caller picks a
    // colour.
    switch (c.size()) {
    case 2: return std::array<CGFloat, 3>{c[0], c[0], c[0]};
    case 3:
    case 4: return std::array<CGFloat, 3>{c[0], c[1], c[2]};
    default: return std::nullopt;
    }
}

namespace {

// Characters of a UTF-8 text, as code points: continuation bytes are not counted.
std::size_t characterCount(const std::string& text) {
    // "é" is the bytes C3 A9: C3 is counted and A9, whose top bits are 10, is not, so the result
    // is 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// A position of the selected range, clamped into the string. Computed in doubles, so that a
// percentage of any size lands at an end of the string instead of overflowing.
std::size_t clampedPosition(double position, std::size_t length) {
    // NaN fails the comparison and becomes 0 too. Both checks come before the cast, because
    // converting a double outside the target's range is undefined.
    if (!(position > 0)) return 0;
    if (position >= static_cast<double>(length)) return length;
    return static_cast<std::size_t>(position);
}

} // namespace

std::shared_ptr<CALayer> CoreTextRenderLayer::clonePresentation() const {
    return std::make_shared<CoreTextRenderLayer>(InitLayer{}, *this);
}

// Work is only requested here, so several setters in a row cost one rebuild. Values are not
// compared: setting the same one again also marks the content stale.
void CoreTextRenderLayer::invalidateContent() {
    needsContentUpdate_ = true;
    setNeedsLayout();
    setNeedsDisplay();
}

void CoreTextRenderLayer::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    invalidateContent();
}
void CoreTextRenderLayer::setFont(CTFontRef font) {
    font_ = std::move(font);
    invalidateContent();
}
void CoreTextRenderLayer::setAlignment(NSTextAlignment alignment) {
    alignment_ = alignment;
    invalidateContent();
}
void CoreTextRenderLayer::setLineHeight(CGFloat lineHeight) {
    lineHeight_ = lineHeight;
    invalidateContent();
}
void CoreTextRenderLayer::setTracking(CGFloat tracking) {
    tracking_ = tracking;
    invalidateContent();
}
void CoreTextRenderLayer::setFillColor(CGColorRef color) {
    fillColor_ = std::move(color);
    invalidateContent();
}
void CoreTextRenderLayer::setStrokeColor(CGColorRef color) {
    strokeColor_ = std::move(color);
    invalidateContent();
}
void CoreTextRenderLayer::setStrokeWidth(CGFloat width) {
    strokeWidth_ = width;
    invalidateContent();
}
// Only draw() reads the order, so the strings and framesetters stay valid and the content is not
// marked stale.
void CoreTextRenderLayer::setStrokeOnTop(bool onTop) {
    strokeOnTop_ = onTop;
    setNeedsLayout();
    setNeedsDisplay();
}
void CoreTextRenderLayer::setPreferredSize(std::optional<CGSize> size) {
    preferredSize_ = size;
    invalidateContent();
}
void CoreTextRenderLayer::setStart(std::optional<int> start) {
    start_ = start;
    invalidateContent();
}
void CoreTextRenderLayer::setEnd(std::optional<int> end) {
    end_ = end;
    invalidateContent();
}
void CoreTextRenderLayer::setTextRangeUnit(std::optional<TextRangeUnit> unit) {
    textRangeUnit_ = unit;
    invalidateContent();
}
// Start, end and unit take effect only while an opacity is set; without one no range is
// recoloured.
void CoreTextRenderLayer::setSelectedRangeOpacity(std::optional<CGFloat> opacity) {
    selectedRangeOpacity_ = opacity;
    invalidateContent();
}

// No action for any key means no implicit animation, so property changes show at once.
std::shared_ptr<CAAnimation> CoreTextRenderLayer::action(std::string_view) const {
    return nullptr;
}

void CoreTextRenderLayer::sizeToFitText() {
    if (!needsContentUpdate_) return;
    needsContentUpdate_ = false;
    updateTextContent();
}

void CoreTextRenderLayer::updateTextContent() {
    // A font, a non-empty text and at least one colour are needed. Otherwise the old layout is
    // dropped, so that stale text is neither measured nor drawn.
    if (!font_ || !text_ || text_->empty() || (!fillColor_ && !strokeColor_)) {
        clearContent();
        return;
    }
    const NSAttributes attributes = textAttributes();
    auto fillString = std::make_shared<NSMutableAttributedString>(std::string_view(*text_), attributes);
    // Has to come before the framesetter is made from this string, so that the range's colour is
    // part of the layout.
    if (selectedRangeOpacity_) colorSelectedRange(*fillString, *selectedRangeOpacity_);
    attributedString_ = fillString;
    makeFrameSetters(attributes, fillString);
    sizeDrawingRect(fillString->length());
}

void CoreTextRenderLayer::clearContent() {
    drawingRect_ = CGRect::zero();
    drawingAnchor_ = CGPoint{0, 0};
    attributedString_ = nullptr;
    fillFrameSetter_ = nullptr;
    strokeFrameSetter_ = nullptr;
}

NSAttributes CoreTextRenderLayer::textAttributes() const {
    const CGFloat fontLineHeight = font_->leading() + font_->ascent() + font_->descent();
    auto style = std::make_shared<NSParagraphStyle>();
    // The spacing makes up the difference between the wanted line height and the font's own. With
    // a font height of 20, a line height of 30 adds 10 and one of 5 gives -15. The lower limit of
    // -20 stops lines from moving back past each other.
    style->lineSpacing = std::max(lineHeight_ - fontLineHeight, -fontLineHeight);
    style->lineHeightMultiple = 1;
    style->maximumLineHeight = fontLineHeight;
    style->alignment = alignment_;
    style->lineBreakMode = NSLineBreakMode::byWordWrapping;

    NSAttributes attributes{
        {NSLigatureAttributeName, CGFloat(0)},
        {NSFontAttributeName, font_},
        {NSKernAttributeName, tracking_},
        {NSParagraphStyleAttributeName, NSParagraphStyleRef(std::move(style))},
    };
    if (fillColor_) attributes[NSForegroundColorAttributeName] = fillColor_;
    return attributes;
}

void CoreTextRenderLayer::colorSelectedRange(NSMutableAttributedString& fillString, CGFloat opacity) const {
    const std::size_t length = fillString.length();
    double s = 0;
    double e = 0;
    // A missing unit is treated as a percentage. For a length of 7, a start of 50 gives 3.5,
    // rounded to 4, and a missing end gives 100 percent, 7, so the range covers the last three
    // positions.
    if (textRangeUnit_ == TextRangeUnit::index) {
        s = start_.value_or(0);
        e = end_ ? static_cast<double>(*end_) : static_cast<double>(characterCount(*text_));
    } else {
        s = std::round(start_.value_or(0) / 100.0 * static_cast<double>(length));
        e = std::round(end_.value_or(100) / 100.0 * static_cast<double>(length));
    }
    const std::size_t from = clampedPosition(s, length);
    const std::size_t to = clampedPosition(e, length);
    // Black with the given opacity is kept when the fill colour is missing or has no RGB form.
    TaveloColor selected(0, 0, 0, opacity);
    if (fillColor_) {
        if (const auto rgb = rgbComponents(*fillColor_)) {
            selected = TaveloColor((*rgb)[0], (*rgb)[1], (*rgb)[2], opacity);
        } else {
            TaveloLogger::shared()->warn(
                [&] { return "Could not convert color " + fillColor_->description() + " to RGB values."; },
                CallSite{"CoreTextRenderLayer", 296});
        }
    }
    // Start may lie after end. Ordering them first keeps the unsigned length from wrapping: 5 and
    // 2 give location 2 and length 3.
    fillString.addAttribute(NSForegroundColorAttributeName, configuredCGColor(selected),
                            NSRange{std::min(from, to), std::max(from, to) - std::min(from, to)});
}

void CoreTextRenderLayer::makeFrameSetters(const NSAttributes& attributes,
                                           const std::shared_ptr<const NSMutableAttributedString>& fillString) {
    fillFrameSetter_ = fillColor_ ? CTFramesetterCreateWithAttributedString(fillString) : nullptr;
    if (strokeColor_) {
        // The stroke gets its own string, made from the plain text without a fill colour, so the
        // selected range's colour affects the fill alone.
        NSAttributes strokeAttributes = attributes;
        strokeAttributes.erase(NSForegroundColorAttributeName);
        strokeAttributes[NSStrokeWidthAttributeName] = strokeWidth_;
        strokeAttributes[NSStrokeColorAttributeName] = strokeColor_;
        strokeFrameSetter_ = CTFramesetterCreateWithAttributedString(
            std::make_shared<const NSAttributedString>(std::string_view(*text_), strokeAttributes));
    } else {
        strokeFrameSetter_ = nullptr;
        strokeWidth_ = 0;
    }
}

void CoreTextRenderLayer::sizeDrawingRect(std::size_t length) {
    // Both strings share text, font and paragraph style, so measuring one serves for both.
    const CTFramesetterRef& sizing = fillFrameSetter_ ? fillFrameSetter_ : strokeFrameSetter_;
    if (!sizing) return;
    const CGFloat ascent = font_->ascent();
    const CGFloat descent = font_->descent();
    const CGFloat capHeight = font_->capHeight();

    CGPoint anchor{0, 0};
    if (!preferredSize_) {
        // With no limit on either side, lines break only where the text itself breaks them.
        constexpr CGFloat unlimited = std::numeric_limits<CGFloat>::max();
        const CGSize suggested = CTFramesetterSuggestFrameSizeWithConstraints(
            sizing, CFRange{0, static_cast<CFIndex>(length)}, CGSize{unlimited, unlimited});
        switch (alignment_) {
        // The anchor sits on the first baseline, one ascent below the top, at the x the alignment
        // starts from. Justified text keeps (0, 0).
        case NSTextAlignment::left: anchor = CGPoint{0, ascent}; break;
        case NSTextAlignment::center: anchor = CGPoint{suggested.width * 0.5, ascent}; break;
        case NSTextAlignment::right: anchor = CGPoint{suggested.width, ascent}; break;
        default: break;
        }
        drawingRect_ = CGRect(0, 0, std::ceil(suggested.width), std::ceil(suggested.height));
    } else {
        // The box is extended by the space above the capitals and by the descent, which leaves
        // room for both. With ascent 16, cap height 12 and descent 4 the height grows by 8, and
        // the anchor at y = 4 puts the capitals' top on the box's top.
        drawingRect_ = CGRect(0, 0, preferredSize_->width, preferredSize_->height + (ascent - capHeight) + descent);
        anchor = CGPoint{0, ascent - capHeight};
    }
    const CGFloat width = drawingRect_.size.width;
    const CGFloat height = drawingRect_.size.height;
    // Stored as a fraction of the size: an ascent of 15 in a height of 20 gives 0.75. An empty
    // side gives 0 instead of dividing by zero.
    drawingAnchor_ = CGPoint{width == 0 ? 0 : anchor.x / width, height == 0 ? 0 : anchor.y / height};

    // The rect grows only when both are drawn, after the anchor's fractions were taken from the
    // smaller size.
    if (fillFrameSetter_ && strokeFrameSetter_) {
        drawingRect_.size.width += strokeWidth_;
        drawingRect_.size.height += strokeWidth_;
    }
}

void CoreTextRenderLayer::draw(CGContext& context) {
    if (!attributedString_) return;
    sizeToFitText();
    // The rebuild may just have cleared everything. This check also protects the use of
    // attributedString_ below, which is null whenever both framesetters were cleared.
    if (!fillFrameSetter_ && !strokeFrameSetter_) return;

    // Core Text applies the context's text matrix to glyphs, so one left by earlier drawing would
    // distort them.
    context.setTextMatrix(CGAffineTransformIdentity);
    context.setAllowsAntialiasing(true);
    context.setAllowsFontSubpixelPositioning(true);
    context.setAllowsFontSubpixelQuantization(true);
    context.setShouldAntialias(true);
    context.setShouldSubpixelPositionFonts(true);
    context.setShouldSubpixelQuantizeFonts(true);

    // Core Text's y axis points up. In a flipped context y becomes height - y: with a height of
    // 20, 5 lands on 15.
    if (contentsAreFlipped()) {
        context.translateBy(0, drawingRect_.size.height);
        context.scaleBy(1, -1);
    }

    const CGPathRef path = CGPath::make(drawingRect_);
    const CFRange range{0, static_cast<CFIndex>(attributedString_->length())};
    const CTFrameRef fillFrame = fillFrameSetter_ ? CTFramesetterCreateFrame(fillFrameSetter_, range, path) : nullptr;
    const CTFrameRef strokeFrame =
        strokeFrameSetter_ ? CTFramesetterCreateFrame(strokeFrameSetter_, range, path) : nullptr;

    const CTFrameRef& measured = fillFrame ? fillFrame : strokeFrame;
    if (measured && font_ && !measured->lineOrigins().empty()) {
        const CGPoint lastOrigin = measured->lineOrigins().back();
        const CGFloat descent = font_->descent();
        // Lifts the text when the last baseline is too close to the bottom for its descenders.
        // With a descent of 4 and a baseline at 1, it moves up by 3.
        if (descent - lastOrigin.y > 0) context.translateBy(0, descent - lastOrigin.y);
    }

    // The frame drawn second covers the first. Either may be null when its colour is not set.
    const CTFrameRef& first = strokeOnTop_ ? fillFrame : strokeFrame;
    const CTFrameRef& second = strokeOnTop_ ? strokeFrame : fillFrame;
    if (first) first->draw(context);
    if (second) second->draw(context);
}

} // namespace tavelo
