#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coretext/CTFont.hpp"
#include "platform/coretext/CTFramesetter.hpp"
#include "platform/coretext/NSAttributedString.hpp"
#include "platform/coretext/NSParagraphStyle.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/model/TextAnimator.hpp"
#include "tavelo/model/TextDocument.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// The paragraph alignment that a text justification draws with; every justified kind justifies.
NSTextAlignment textAlignment(TextJustification justification) noexcept;

// Both engines lay out and draw text at no larger font size than this, the largest the authoring
// tool offers. A text layer draws into a backing store that grows with the square of the size: at
// the font's own maximum (kCTFontMaximumSize) a few letters take a gigabyte.
inline constexpr CGFloat kMaxTextFontSize = 1296;

// A document's font size, within kMaxTextFontSize; a size above it warns, naming the layer.
// Other sizes pass as they are (the font gives its default to those it cannot take).
CGFloat boundedFontSize(CGFloat size, std::string_view layerName);

// The red, green and blue of a colour: the first three of 3 or 4 components, the grey of 2 three
// times, nothing for any other count.
std::optional<std::array<CGFloat, 3>> rgbComponents(const CGColor& color);

// Lays out and draws one text through Core Text, for both engines. Owners set the properties,
// call sizeToFitText() and take drawingRect() and drawingAnchor() as bounds and anchor point.
// Every assignment of a property rebuilds the strings and framesetters once, at the next sizing;
// strokeOnTop only changes the drawing order.
class CoreTextRenderLayer final : public CALayer {
public:
    static std::shared_ptr<CoreTextRenderLayer> make() { return std::make_shared<CoreTextRenderLayer>(); }

    CoreTextRenderLayer() = default;
    // Copies nothing of the other layer.
    CoreTextRenderLayer(InitLayer tag, const CALayer& layer) : CALayer(tag, layer) {}
    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::optional<std::string>& text() const noexcept { return text_; }
    void setText(std::optional<std::string> text);
    const CTFontRef& font() const noexcept { return font_; }
    void setFont(CTFontRef font);
    NSTextAlignment alignment() const noexcept { return alignment_; }
    void setAlignment(NSTextAlignment alignment);
    // The wanted distance between baselines, in points.
    CGFloat lineHeight() const noexcept { return lineHeight_; }
    void setLineHeight(CGFloat lineHeight);
    // Points added between characters.
    CGFloat tracking() const noexcept { return tracking_; }
    void setTracking(CGFloat tracking);
    const CGColorRef& fillColor() const noexcept { return fillColor_; }
    void setFillColor(CGColorRef color);
    const CGColorRef& strokeColor() const noexcept { return strokeColor_; }
    void setStrokeColor(CGColorRef color);
    // As Core Text's stroke width attribute takes it.
    CGFloat strokeWidth() const noexcept { return strokeWidth_; }
    void setStrokeWidth(CGFloat width);
    bool strokeOnTop() const noexcept { return strokeOnTop_; }
    void setStrokeOnTop(bool onTop);
    // A fixed text box; none sizes the layer to the text.
    const std::optional<CGSize>& preferredSize() const noexcept { return preferredSize_; }
    void setPreferredSize(std::optional<CGSize> size);
    // The selected range, in percent or characters by the unit (none counts as percent), whose
    // foreground colour takes selectedRangeOpacity; no selected range without that opacity.
    const std::optional<int>& start() const noexcept { return start_; }
    void setStart(std::optional<int> start);
    const std::optional<int>& end() const noexcept { return end_; }
    void setEnd(std::optional<int> end);
    const std::optional<TextRangeUnit>& textRangeUnit() const noexcept { return textRangeUnit_; }
    void setTextRangeUnit(std::optional<TextRangeUnit> unit);
    const std::optional<CGFloat>& selectedRangeOpacity() const noexcept { return selectedRangeOpacity_; }
    void setSelectedRangeOpacity(std::optional<CGFloat> opacity);

    // Results of the sizing: the rectangle drawn in (origin (0, 0)) and the anchor point in unit
    // coordinates of it.
    const CGRect& drawingRect() const noexcept { return drawingRect_; }
    CGPoint drawingAnchor() const noexcept { return drawingAnchor_; }
    // The fill string, also without a fill colour; none without content.
    const std::shared_ptr<const NSMutableAttributedString>& attributedString() const noexcept {
        return attributedString_;
    }
    const CTFramesetterRef& fillFrameSetter() const noexcept { return fillFrameSetter_; }
    const CTFramesetterRef& strokeFrameSetter() const noexcept { return strokeFrameSetter_; }
    bool needsContentUpdate() const noexcept { return needsContentUpdate_; }

    // Rebuilds the content when a property was assigned since the last build.
    void sizeToFitText();

    void draw(CGContext& context) override;
    // Nothing of this layer animates implicitly.
    std::shared_ptr<CAAnimation> action(std::string_view key) const override;

private:
    void invalidateContent();
    // Rebuilds the strings and framesetters and sizes the drawing rectangle, phase by phase below.
    void updateTextContent();
    // Nothing to draw: no font, no text or no colour.
    void clearContent();
    // Font, kerning, ligatures off, the paragraph style of the line height, and the fill colour.
    NSAttributes textAttributes() const;
    // The foreground of the selected range takes the fill colour's red, green and blue at `opacity`.
    void colorSelectedRange(NSMutableAttributedString& fillString, CGFloat opacity) const;
    // One framesetter per drawn colour; without a stroke colour the stroke width counts as 0.
    void makeFrameSetters(const NSAttributes& attributes,
                          const std::shared_ptr<const NSMutableAttributedString>& fillString);
    // The drawing rectangle and anchor: the text's own size, or the preferred size with room above
    // the cap height and below the baseline; a drawn stroke widens it.
    void sizeDrawingRect(std::size_t length);

    std::optional<std::string> text_;
    CTFontRef font_;
    NSTextAlignment alignment_ = NSTextAlignment::left;
    CGFloat lineHeight_ = 0;
    CGFloat tracking_ = 0;
    CGColorRef fillColor_;
    CGColorRef strokeColor_;
    CGFloat strokeWidth_ = 0;
    bool strokeOnTop_ = false;
    std::optional<CGSize> preferredSize_;
    std::optional<int> start_;
    std::optional<int> end_;
    std::optional<TextRangeUnit> textRangeUnit_;
    std::optional<CGFloat> selectedRangeOpacity_;

    CGRect drawingRect_;
    CGPoint drawingAnchor_;
    CTFramesetterRef fillFrameSetter_;
    std::shared_ptr<const NSMutableAttributedString> attributedString_;
    CTFramesetterRef strokeFrameSetter_;
    bool needsContentUpdate_ = false;
};

} // namespace tavelo
