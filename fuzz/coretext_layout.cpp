// Lays out and draws arbitrary text with arbitrary attributes. The input's last bytes choose the
// settings (font, numbers, sometimes read as raw doubles so that NaN and infinities come up,
// paragraph style, frame, up to four attribute ranges); what comes before them is the text:
// UTF-8, or raw UTF-16 when a setting says so (lone surrogates included). Nothing may crash, and a frame must hold only lines
// whose ranges lie inside the string.
#include "platform/coretext/CTFramesetter.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace tavelo;

// The entry point draws an index from 0 to 4 for this table, so adding or removing a name needs
// the same change there.
const char* const kFonts[] = {"Liberation Sans", "DejaVu Sans", "Liberation Serif", "No Such Font", ""};
// A span whose selector is below 3 indexes this table directly, so the selector bounds in the
// entry point have to follow its length.
const std::string_view kNumberAttributes[] = {NSKernAttributeName, NSLigatureAttributeName,
                                              NSStrokeWidthAttributeName};

// Once the input has run out, the bool reads as false and the integer as 0, so every further call
// returns 0.0 and short inputs still give complete settings.
CGFloat number(FuzzedDataProvider& input) {
    // Mostly small numbers, sometimes raw bit patterns.
    if (input.ConsumeBool()) {
        return input.ConsumeFloatingPointInRange<CGFloat>(-100, 100);
    }
    std::uint64_t bits = input.ConsumeIntegral<std::uint64_t>();
    CGFloat value;
    // Copying the bytes keeps the exact bit pattern, which a cast from integer to floating point
    // would not: 0x7FF0000000000000 becomes positive infinity here, not a large number.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

CGColorRef colour(FuzzedDataProvider& input) {
    // A braced list is evaluated from left to right, so the components take their bytes in a fixed
    // order. Each lies between 0 and 1, and alpha stays at 1.
    const CGFloat c[] = {input.ConsumeProbability<CGFloat>(), input.ConsumeProbability<CGFloat>(),
                         input.ConsumeProbability<CGFloat>(), 1};
    return CGColorCreate(CGColorSpace::named(CGColorSpace::deviceRGB), c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    CTFontRef font = CTFontCreateWithName(kFonts[input.ConsumeIntegralInRange<std::size_t>(0, 4)], number(input));
    auto style = std::make_shared<NSParagraphStyle>();
    style->alignment = static_cast<NSTextAlignment>(input.ConsumeIntegralInRange(0, 4));
    style->lineBreakMode = static_cast<NSLineBreakMode>(input.ConsumeIntegralInRange(0, 1));
    style->lineSpacing = number(input);
    style->lineHeightMultiple = number(input);
    style->maximumLineHeight = number(input);
    const CGRect box{number(input), number(input), number(input), number(input)};
    // Both members may be negative or reach past the end of the text, and they go to the
    // framesetter unclipped.
    const CFRange range{input.ConsumeIntegralInRange<CFIndex>(-4, 64), input.ConsumeIntegralInRange<CFIndex>(-4, 64)};
    const bool utf16 = input.ConsumeBool();
    // Selectors 0 to 2 pick a number attribute, 3 the stroke colour and 4 a font of size value.
    // For 3 the value is drawn but not used.
    struct Span {
        std::size_t which;
        CGFloat value;
        NSRange range;
    };
    std::vector<Span> spans(input.ConsumeIntegralInRange(0, 4));
    for (Span& span : spans) {
        // Location and length are each a byte, 0 to 255, so a range can start or end well beyond a
        // short string.
        span = {input.ConsumeIntegralInRange<std::size_t>(0, 4), number(input),
                {input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>()}};
    }
    const CGColorRef fill = colour(input);
    const CGColorRef stroke = colour(input);

    NSAttributes attributes{{NSFontAttributeName, font},
                            {NSParagraphStyleAttributeName, style},
                            {NSForegroundColorAttributeName, fill}};
    std::shared_ptr<NSMutableAttributedString> string;
    // This takes all the bytes that are left, so each setting has to be drawn before it. A later
    // draw would find no input and give its lowest value.
    std::string rest = input.ConsumeRemainingBytesAsString();
    if (utf16) {
        // An odd last byte is dropped: 5 bytes give 2 units, and the copy below moves 4 bytes.
        std::u16string text(rest.size() / 2, u'\0');
        std::memcpy(text.data(), rest.data(), text.size() * 2);
        string = std::make_shared<NSMutableAttributedString>(std::move(text), attributes);
    } else {
        string = std::make_shared<NSMutableAttributedString>(std::string_view(rest), attributes);
    }
    for (const Span& span : spans) {
        if (span.which < 3) {
            string->addAttribute(kNumberAttributes[span.which], span.value, span.range);
        } else if (span.which == 3) {
            string->addAttribute(NSStrokeColorAttributeName, stroke, span.range);
        } else {
            string->addAttribute(NSFontAttributeName, CTFontCreateWithName("DejaVu Sans", span.value), span.range);
        }
    }

    CTFramesetterRef framesetter = CTFramesetterCreateWithAttributedString(string);
    CFRange fit;
    CTFramesetterSuggestFrameSizeWithConstraints(framesetter, range, box.size, &fit);
    CTFrameRef frame = CTFramesetterCreateFrame(framesetter, range, CGPath::make(box));
    const auto length = static_cast<CFIndex>(string->length());
    // The fitted range has to lie within the string even when the requested one did not. With a
    // length of 3, a fit at 1 of length 3 ends at 4 and aborts.
    if (fit.location < 0 || fit.length < 0 || fit.location + fit.length > length) {
        std::abort();
    }
    for (const CTLineRef& line : frame->lines()) {
        if (line->stringRange.location < 0 || line->stringRange.location + line->stringRange.length > length) {
            std::abort();
        }
    }
    // The pixels are not examined. Drawing is here to run the glyph and clipping code with a box
    // that may be huge, negative or not a number.
    CGContextRef context = CGContext::makeRGBA(32, 16);
    frame->draw(*context);
    return 0;
}
