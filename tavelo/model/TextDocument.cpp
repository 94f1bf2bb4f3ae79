/*
 * Reads a text document from JSON through two separate paths and writes it back under the same
 * keys. The keyed path is the Decoder constructor, which throws, with probe() wrapped around it to
 * turn a decoding failure into an empty result. The dictionary path has its logic in
 * readTextDocument(), which reports failure by return value; the JSONObject constructor turns that
 * into an error and fromValue() into an empty optional. A change to a key or to its strictness has
 * to be made in both paths and in encode().
 */
#include "tavelo/model/TextDocument.hpp"

#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

TextDocument::TextDocument(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    text = container.decode<std::string>("t");
    fontSize = container.decode<CGFloat>("s");
    fontFamily = container.decode<std::string>("f");
    justification = container.decode<TextJustification>("j");
    tracking = container.decode<std::int64_t>("tr");
    lineHeight = container.decode<CGFloat>("lh");
    baseline = container.decodeIfPresent<CGFloat>("ls");
    fillColorData = container.decodeIfPresent<TaveloColor>("fc");
    strokeColorData = container.decodeIfPresent<TaveloColor>("sc");
    strokeWidth = container.decodeIfPresent<CGFloat>("sw");
    strokeOverFill = container.decodeIfPresent<bool>("of");
    textFramePosition = container.decodeIfPresent<TaveloVector3D>("ps");
    textFrameSize = container.decodeIfPresent<TaveloVector3D>("sz");
}

std::optional<TextDocument> Decodable<TextDocument>::probe(JSONValue value) {
    // Checked before the decoder is built, so a keyframe array is turned away without the cost of
    // an exception. An object that lacks a required key still throws inside the try block and is
    // caught there.
    if (!value.isObject()) return std::nullopt;
    try {
        return TextDocument(Decoder(value));
    } catch (const DecodingError&) {
        // Only decoding errors mean "not a text document"; an exception of another kind passes
        // through to the caller.
        return std::nullopt;
    }
}

namespace {

// Returns false so that a check can record its site and leave in one statement. The failure
// pointer may be null, since fromValue() passes on its default argument.
bool failed(InitializableSite* failure, InitializableSite site) noexcept {
    failedAt(failure, site);
    return false;
}

// The dictionary decoder without exceptions, so that keyframe records can probe text documents.
bool readTextDocument(JSONObject dictionary, TextDocument& document, InitializableSite* failure) {
    constexpr std::string_view file = "TextDocument";
    // The required keys are checked one after another and the first bad one decides the reported
    // site: with both "t" and "s" missing, the site is 27, not 28.
    const auto text = convertUntyped<std::string>(dictionary.find("t"));
    if (!text) return failed(failure, {file, 27});
    const auto fontSize = convertUntyped<double>(dictionary.find("s"));
    if (!fontSize) return failed(failure, {file, 28});
    const auto fontFamily = convertUntyped<std::string>(dictionary.find("f"));
    if (!fontFamily) return failed(failure, {file, 29});
    const auto rawJustification = convertUntyped<std::int64_t>(dictionary.find("j"));
    if (!rawJustification) return failed(failure, {file, 30});
    // Two different failures are told apart: a value that is no integer stops at site 30, while an
    // integer without a case stops here. Raw 2 gives center; 7 is past the last case, 6, and fails
    // with site 32.
    const auto justification = fromRaw<TextJustification>(*rawJustification);
    if (!justification) return failed(failure, {file, 32});
    const auto tracking = convertUntyped<std::int64_t>(dictionary.find("tr"));
    if (!tracking) return failed(failure, {file, 35});
    const auto lineHeight = convertUntyped<double>(dictionary.find("lh"));
    if (!lineHeight) return failed(failure, {file, 36});
    // Null counts as absent, as for every optional read of this decoder.
    const JSONValue baseline = dictionary.find("ls");
    // Stays empty when "ls" is absent or null, which is not a failure.
    std::optional<double> baselineValue;
    if (baseline.isPresent() && !baseline.isNull()) {
        baselineValue = convertUntyped<double>(baseline);
        if (!baselineValue) return failed(failure, {file, 37});
    }
    // Nothing is stored until every check that can fail has passed, so a false return leaves the
    // caller's document as it was.
    document.text = std::move(*text);
    document.fontSize = *fontSize;
    document.fontFamily = std::move(*fontFamily);
    document.justification = *justification;
    document.tracking = *tracking;
    document.lineHeight = *lineHeight;
    document.baseline = baselineValue;
    // From here on an empty result is stored as it is, so a malformed optional value looks the
    // same as an absent one.
    document.fillColorData = probeValue<TaveloColor>(dictionary.find("fc"));
    document.strokeColorData = probeValue<TaveloColor>(dictionary.find("sc"));
    document.strokeWidth = convertUntyped<double>(dictionary.find("sw"));
    document.strokeOverFill = convertUntyped<bool>(dictionary.find("of"));
    document.textFramePosition = probeValue<TaveloVector3D>(dictionary.find("ps"));
    document.textFrameSize = probeValue<TaveloVector3D>(dictionary.find("sz"));
    return true;
}

} // namespace

TextDocument::TextDocument(JSONObject dictionary) {
    InitializableSite failure{};
    // Each false return sets the site first, so fail() reports the check that stopped the read and
    // not the empty initial value.
    if (!readTextDocument(dictionary, *this, &failure)) failure.fail();
}

std::optional<TextDocument> TextDocument::fromValue(JSONValue value, InitializableSite* failure) {
    const auto dictionary = value.objectValue();
    if (!dictionary) return failedAt(failure, {"TextDocument", 64});
    TextDocument document;
    // The site was already recorded by the read, so only the empty result is left to return.
    if (!readTextDocument(*dictionary, document, failure)) return std::nullopt;
    return document;
}

void TextDocument::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("t", text);
    container.encode("s", fontSize);
    container.encode("f", fontFamily);
    container.encode("j", justification);
    container.encode("tr", tracking);
    container.encode("lh", lineHeight);
    // The six keys above are written even at their default values, because both read paths require
    // them. The seven from here on are left out when empty, which keeps absent values absent after
    // a round trip.
    container.encodeIfPresent("ls", baseline);
    container.encodeIfPresent("fc", fillColorData);
    container.encodeIfPresent("sc", strokeColorData);
    container.encodeIfPresent("sw", strokeWidth);
    container.encodeIfPresent("of", strokeOverFill);
    container.encodeIfPresent("ps", textFramePosition);
    container.encodeIfPresent("sz", textFrameSize);
}

} // namespace tavelo
