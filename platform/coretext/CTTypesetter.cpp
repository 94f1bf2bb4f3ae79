/*
 * Shapes attributed text into glyph clusters once, at construction, and answers every later line
 * query from those clusters. The constructor cuts the text into paragraphs and then, for each one,
 * resolves levels, shapes and marks breaks; shaping splits at level changes and break marking
 * needs the clusters, so that order is fixed. breakLines adds up cluster advances and returns
 * Breaks, which are plain indices into the stored paragraphs and clusters. stretchableSpaces and
 * line take such a Break back, so it has meaning only for the typesetter that made it.
 */
#include "platform/coretext/CTTypesetter.hpp"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace tavelo {

namespace {

bool isSeparator(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

const CTFontRef& defaultFont() {
    // Created on first use and kept for the life of the process, so the reference handed out stays
    // valid.
    static const CTFontRef font = CTFontCreateWithName("Helvetica", CTFontDefaultSize);
    return font;
}

// The code point at the index; lone surrogates read as U+FFFD. Moves the index past it.
char32_t nextCodePoint(const std::u16string& text, std::size_t& index, std::size_t end) {
    UChar32 codePoint = 0;
    // The index must be below the end. A pair such as D83D DE00 moves it by two; with the end
    // between the halves, the lead is read alone, gives U+FFFD and moves it by one.
    U16_NEXT(text.data(), index, end, codePoint);
    return U16_IS_SURROGATE(codePoint) ? 0xFFFD : static_cast<char32_t>(codePoint);
}

// Characters that take the font of the character before them rather than a fallback of their own:
// marks belong to their base, controls and invisible characters draw nothing anyway.
bool followsPreviousFont(char32_t c) {
    // An "e" followed by U+0301 thus stays one segment even when the font lacks the mark. A
    // fallback for the mark would split the two into separate HarfBuzz calls, and the mark could
    // no longer attach to its base.
    return u_iscntrl(static_cast<UChar32>(c)) || (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0 ||
           u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

struct BreakIteratorDeleter {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

struct BidiDeleter {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

UBiDi* bidiObject() {
    // ICU returns null when it cannot allocate; resolveLevels then leaves the paragraph left to
    // right.
    thread_local std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_open());
    return bidi.get();
}

// One line-break iterator per thread: opening one loads ICU's rules, far dearer than a paragraph.
UBreakIterator* lineBreakIterator() {
    // A failed open stores null for the rest of the thread's life and is not tried again.
    // markBreaks then marks nothing in word-wrapped paragraphs, and breakLines splits wherever the
    // width runs out.
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorDeleter> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UBreakIterator, BreakIteratorDeleter> made(ubrk_open(UBRK_LINE, "", nullptr, 0, &status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

hb_feature_t feature(hb_tag_t tag, unsigned value) {
    return {tag, value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
}

} // namespace

// A null string leaves no paragraphs, so breakLines returns no lines.
CTTypesetter::CTTypesetter(NSAttributedStringRef string) : string_(std::move(string)) {
    if (!string_) {
        return;
    }
    const std::u16string& text = string_->string();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!isSeparator(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        if (text[i] == u'\r' && end < text.size() && text[end] == u'\n') {
            ++end;
        }
        // The separator lies between contentEnd and end, so it is never shaped but still belongs
        // to the paragraph's range. For "a\r\nb" the first paragraph is start 0, contentEnd 1, end
        // 3, and the next one starts at 3. Two separators in a row give a paragraph without
        // content, which later becomes a blank line.
        paragraphs_.push_back({start, i, end, {}, nullptr, false, {}, {}, {}});
        start = i = end;
    }
    if (start < text.size()) {
        paragraphs_.push_back({start, text.size(), text.size(), {}, nullptr, false, {}, {}, {}});
    }
    for (Paragraph& paragraph : paragraphs_) {
        // The start always lies inside the text, so a run is found. In a paragraph without content
        // it is the separator's own attributes that set the style and font of the blank line.
        const NSAttributes& first = string_->attributes(paragraph.start);
        if (const auto* style = NSAttributeGet<NSParagraphStyleRef>(first, NSParagraphStyleAttributeName); style && *style) {
            paragraph.style = **style;
        }
        const auto* font = NSAttributeGet<CTFontRef>(first, NSFontAttributeName);
        paragraph.font = font && *font ? *font : defaultFont();
        resolveLevels(paragraph);
        shapeParagraph(paragraph);
        markBreaks(paragraph);
    }
}

// Each early return leaves levels empty, which levelAt reads as level 0, left to right throughout.
void CTTypesetter::resolveLevels(Paragraph& paragraph) const {
    const std::size_t length = paragraph.contentEnd - paragraph.start;
    UBiDi* bidi = bidiObject();
    if (bidi == nullptr || length == 0 || length > static_cast<std::size_t>(INT32_MAX)) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(string_->string().data() + paragraph.start),
                  static_cast<std::int32_t>(length), UBIDI_DEFAULT_LTR, nullptr, &status);
    if (U_FAILURE(status)) {
        return;
    }
    paragraph.rightToLeft = (ubidi_getParaLevel(bidi) & 1) != 0;
    // Trailing white space already has the paragraph's level here.
    const UBiDiLevel* levels = ubidi_getLevels(bidi, &status);
    // The levels are copied because the array belongs to the thread's bidi object and the next
    // paragraph overwrites it. Two Latin letters, a space and two Hebrew letters give 0, 0, 0, 1,
    // 1; purely left-to-right text stores nothing.
    if (U_SUCCESS(status) && ubidi_getDirection(bidi) != UBIDI_LTR) {
        paragraph.levels.assign(levels, levels + length);
    }
    ubidi_setPara(bidi, nullptr, 0, UBIDI_DEFAULT_LTR, nullptr, &status);
}

// Cuts the paragraph into segments that have one attribute run, one font and one level, and shapes
// them in text order. That order keeps the paragraph's clusters sorted by start, which markBreaks
// and the binary searches in breakLines depend on.
void CTTypesetter::shapeParagraph(Paragraph& paragraph) {
    const std::u16string& text = string_->string();
    for (const NSAttributedString::Run& run : string_->runs()) {
        // The part of the run inside the paragraph's content: a run over 0 to 7 and content from 5
        // to 9 give 5 to 7. Runs that lie outside end up with pos at or past stop.
        std::size_t pos = std::max(run.range.location, paragraph.start);
        std::size_t stop = std::min(run.range.location + run.range.length, paragraph.contentEnd);
        if (pos >= stop) {
            continue;
        }
        const auto* fontAttribute = NSAttributeGet<CTFontRef>(*run.attributes, NSFontAttributeName);
        const CTFontRef& base = fontAttribute && *fontAttribute ? *fontAttribute : defaultFont();
        CTFontRef fallback;
        CTFontRef segmentFont;
        std::size_t segmentStart = pos;
        while (pos < stop) {
            std::size_t next = pos;
            char32_t c = nextCodePoint(text, next, stop);
            CTFontRef font;
            // The order of the tests matters. A mark stays with its segment even if the base font
            // has a glyph for it, and the base font is preferred again as soon as it can draw a
            // character. Trying the last fallback before asking for a new one saves a search per
            // character and keeps a stretch of such characters in one segment.
            if (segmentFont && followsPreviousFont(c)) {
                font = segmentFont;
            } else if (base->glyph(c) != 0 || followsPreviousFont(c)) {
                font = base;
            } else if (fallback && fallback->glyph(c) != 0) {
                font = fallback;
            } else {
                font = fallback = CTFontCreateForString(base, std::u16string_view(text).substr(pos, next - pos));
            }
            if (!segmentFont) {
                // A segment closes just before the character that differs. If the base font lacks
                // only the third of four characters, the segments are 0 to 2, 2 to 3 and 3 to 4.
                segmentFont = font;
            } else if (font != segmentFont || levelAt(paragraph, pos) != levelAt(paragraph, segmentStart)) {
                shapeSegment(paragraph, segmentStart, pos, segmentFont, run.attributes);
                segmentStart = pos;
                segmentFont = font;
            }
            pos = next;
        }
        // The last segment has no following character to close it. The loop ran at least once, so
        // its font is set.
        shapeSegment(paragraph, segmentStart, stop, segmentFont, run.attributes);
    }
}

// Appends one run and its clusters to the paragraph. The clusters are stored in logical order
// whatever the direction, while the run's glyphs stay in the visual order HarfBuzz gives them;
// line() relies on both.
void CTTypesetter::shapeSegment(Paragraph& paragraph, std::size_t start, std::size_t end, const CTFontRef& font,
                                const std::shared_ptr<const NSAttributes>& attributes) {
    const std::u16string& text = string_->string();
    const NSAttributes& values = *attributes;
    const CGFloat* kernValue = NSAttributeGet<CGFloat>(values, NSKernAttributeName);
    // A kern attribute that is not finite adds nothing, yet its presence, like that of a plain 0,
    // still switches the font's kerning off below.
    CGFloat kern = kernValue && std::isfinite(*kernValue) ? *kernValue : 0;
    const CGFloat* ligatureValue = NSAttributeGet<CGFloat>(values, NSLigatureAttributeName);
    // Three is the most that can be needed: one entry for kerning and two for switching ligatures
    // off. The discretionary branch excludes those two.
    hb_feature_t features[3];
    unsigned featureCount = 0;
    if (kernValue) {
        features[featureCount++] = feature(HB_TAG('k', 'e', 'r', 'n'), 0);
    }
    if (ligatureValue && *ligatureValue == 0) {
        features[featureCount++] = feature(HB_TAG('l', 'i', 'g', 'a'), 0);
        features[featureCount++] = feature(HB_TAG('c', 'l', 'i', 'g'), 0);
    } else if (ligatureValue && *ligatureValue >= 2) {
        features[featureCount++] = feature(HB_TAG('d', 'l', 'i', 'g'), 1);
    }

    const std::uint8_t level = levelAt(paragraph, start);
    ShapedRun run{font, attributes, {}, {}, {}, level};
    // Clusters refer to their run by index, since the vector may move its elements as it grows.
    // The index is taken before the run is added at the end of the method.
    std::size_t runIndex = paragraph.runs.size();
    const auto& face = font->face();
    // HarfBuzz takes lengths as int, so longer text is not shaped either. The whole segment
    // becomes one cluster without glyphs or width, which keeps the line's string range complete.
    if (!face || text.size() > static_cast<std::size_t>(INT_MAX)) {
        // Nothing to draw with: the characters still take their place in the line.
        paragraph.clusters.push_back({start, end, runIndex, 0, 0, 0, false, false});
        paragraph.runs.push_back(std::move(run));
        return;
    }
    thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    // Clearing also resets direction, script and language, so all of them are set again for each
    // segment.
    hb_buffer_clear_contents(buffer.get());
    // The whole text goes in as context, so clusters are indices into it.
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const std::uint16_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(start), static_cast<int>(end - start));
    hb_buffer_set_direction(buffer.get(), (level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // A fixed language: shaping must not follow the process's locale (Turkish, say, drops "fi").
    hb_buffer_set_language(buffer.get(), hb_language_from_string("und", -1));
    // Fills in only what is still unset, here the script, which it reads from the text. It
    // therefore comes after the text is added and after the direction is fixed.
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(face->harfBuzzFont(), buffer.get(), features, featureCount);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    // Turns font units into points: at size 12 with 1000 units per em, an advance of 500 becomes
    // 6.
    const CGFloat scale = font->size() / face->unitsPerEm();
    run.glyphs.reserve(count);
    run.offsets.reserve(count);
    run.advances.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        run.glyphs.push_back(static_cast<CGGlyph>(infos[i].codepoint));
        run.offsets.push_back({positions[i].x_offset * scale, positions[i].y_offset * scale});
        run.advances.push_back(positions[i].x_advance * scale);
    }
    // Glyphs of one cluster lie together; right to left they come last cluster first.
    std::vector<std::pair<unsigned, unsigned>> groups;
    for (unsigned i = 0; i < count;) {
        unsigned j = i + 1;
        while (j < count && infos[j].cluster == infos[i].cluster) {
            ++j;
        }
        groups.emplace_back(i, j);
        i = j;
    }
    // Glyphs with clusters 5, 5, 4, 3 form the groups 5, 4, 3; reversed they read 3, 4, 5, so that
    // each group's successor is also the next one in the text.
    if ((level & 1) != 0) {
        std::reverse(groups.begin(), groups.end());
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto [first, last] = groups[g];
        // Tracking follows each cluster, after its last glyph.
        run.advances[last - 1] += kern;
        // Summed after the kern went into the run's advances, so the width that breakLines
        // measures is the distance that line() moves the pen. A ligature is one cluster and gets
        // the kern once.
        CGFloat advance = 0;
        for (unsigned k = first; k < last; ++k) {
            advance += run.advances[k];
        }
        std::size_t clusterStart = infos[first].cluster;
        // A cluster reaches to the start of the next one, or to the segment's end. An "fi"
        // ligature at 3 followed by a cluster at 5 covers 3 to 5.
        std::size_t clusterEnd = g + 1 < groups.size() ? infos[groups[g + 1].first].cluster : end;
        std::size_t probe = clusterStart;
        // The first code point decides for the whole cluster. No-break spaces count as white space
        // here, although ICU offers no line break at them.
        bool whitespace = u_isUWhiteSpace(static_cast<UChar32>(nextCodePoint(text, probe, end)));
        paragraph.clusters.push_back({clusterStart, clusterEnd, runIndex, first, last, advance, whitespace, false});
    }
    paragraph.runs.push_back(std::move(run));
}

// Flags the clusters a line may start with. Where it returns early without marking, breakLines
// still splits, but between whichever clusters the width falls.
void CTTypesetter::markBreaks(Paragraph& paragraph) const {
    if (paragraph.style.lineBreakMode == NSLineBreakMode::byCharWrapping) {
        for (Cluster& cluster : paragraph.clusters) {
            cluster.breakBefore = true;
        }
        return;
    }
    UBreakIterator* iterator = lineBreakIterator();
    std::size_t length = paragraph.contentEnd - paragraph.start;
    if (iterator == nullptr || length == 0 || length > static_cast<std::size_t>(INT32_MAX)) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator, reinterpret_cast<const UChar*>(string_->string().data() + paragraph.start),
                 static_cast<std::int32_t>(length), &status);
    if (U_FAILURE(status)) {
        return;
    }
    // Offsets and clusters both ascend, so one forward walk pairs them. A break that falls inside
    // a cluster, as within a ligature, matches no start and is dropped.
    auto cluster = paragraph.clusters.begin();
    for (std::int32_t offset = ubrk_first(iterator); offset != UBRK_DONE; offset = ubrk_next(iterator)) {
        // ICU counts from the paragraph's start. For "to be" starting at 10, offsets 0, 3 and 5
        // become 10, 13 and 15: the cluster at 13 is marked, and 15 lies past the last one. The
        // mark at 10 has no effect, as breakLines ignores a break at a line's first cluster.
        std::size_t position = paragraph.start + static_cast<std::size_t>(offset);
        while (cluster != paragraph.clusters.end() && cluster->start < position) {
            ++cluster;
        }
        if (cluster != paragraph.clusters.end() && cluster->start == position) {
            cluster->breakBefore = true;
        }
    }
    // The text drops out of the thread's iterator, which outlives it.
    ubrk_setText(iterator, nullptr, 0, &status);
}

// Fills lines greedily, one paragraph after another; no line spans two paragraphs.
std::vector<CTTypesetter::Break> CTTypesetter::breakLines(std::size_t start, std::size_t end, CGFloat width) const {
    std::vector<Break> breaks;
    for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
        const Paragraph& paragraph = paragraphs_[p];
        if (paragraph.end <= start || paragraph.start >= end) {
            continue;
        }
        const auto& clusters = paragraph.clusters;
        // A start inside a cluster moves on to the next cluster, whereas a cluster that begins
        // before the end is taken whole. With clusters at 0, 2 and 3, a start of 1 begins at 2.
        auto first = std::lower_bound(clusters.begin(), clusters.end(), start,
                                      [](const Cluster& c, std::size_t s) { return c.start < s; });
        auto last = std::lower_bound(first, clusters.end(), end,
                                     [](const Cluster& c, std::size_t e) { return c.start < e; });
        std::size_t i = static_cast<std::size_t>(first - clusters.begin());
        const std::size_t stop = static_cast<std::size_t>(last - clusters.begin());
        // A paragraph without content still yields one line, so that blank lines keep their place.
        if (clusters.empty()) {
            breaks.push_back({p, 0, 0, true});
            continue;
        }
        while (i < stop) {
            CGFloat x = 0;
            // Zero stands for no break found yet; a real one is always greater than i.
            std::size_t lastBreak = 0;
            std::size_t j = i;
            for (; j < stop; ++j) {
                const Cluster& cluster = clusters[j];
                // Recorded before the width test, because the cluster that overflows may itself be
                // a break. With clusters 10 wide and a width of 40, "a b cd" overflows at index 4,
                // the "c", and the line keeps 0 to 3. Testing first would fall back to index 2 and
                // push "b" down.
                if (j > i && cluster.breakBefore) {
                    lastBreak = j;
                }
                // White space never overflows; it hangs past the edge and only the next visible
                // cluster wraps. Requiring j > i puts at least one cluster on each line, without
                // which the outer loop would not advance.
                if (j > i && !cluster.whitespace && x + cluster.advance > width + kCTLayoutTolerance) {
                    break;
                }
                x += cluster.advance;
            }
            // Either the rest fits, or the line ends at its last break, or, in a word too long for
            // it, just before the overflowing cluster. Clusters between the last break and j are
            // measured again on the next line.
            std::size_t lineEnd = j == stop ? stop : (lastBreak > i ? lastBreak : j);
            // Compared with the paragraph's full cluster count, not with stop: a range that ends
            // early does not end the paragraph.
            breaks.push_back({p, i, lineEnd, lineEnd == clusters.size()});
            i = lineEnd;
        }
    }
    return breaks;
}

// Counts exactly the clusters that line() widens, so extraSpace adds this many times its value to
// the width. "a b c " gives 2; a single word or a line of nothing but white space gives 0.
std::size_t CTTypesetter::stretchableSpaces(const Break& lineBreak) const {
    const auto& clusters = paragraphs_[lineBreak.paragraph].clusters;
    std::size_t lastInk = lineBreak.endCluster;
    while (lastInk > lineBreak.firstCluster && clusters[lastInk - 1].whitespace) {
        --lastInk;
    }
    std::size_t count = 0;
    for (std::size_t i = lineBreak.firstCluster; i < lastInk; ++i) {
        count += clusters[i].whitespace ? 1 : 0;
    }
    return count;
}

CTLineRef CTTypesetter::line(const Break& lineBreak, CGFloat extraSpace) const {
    const Paragraph& paragraph = paragraphs_[lineBreak.paragraph];
    const auto& clusters = paragraph.clusters;
    auto line = std::make_shared<CTLine>();
    // The outer lines of a paragraph use its own bounds, so the last one takes in the separator:
    // "ab\n" on one line has the range 0 to 3. This also avoids indexing the clusters when there
    // are none.
    std::size_t lineStart = lineBreak.firstCluster == 0 ? paragraph.start : clusters[lineBreak.firstCluster].start;
    std::size_t lineEnd = lineBreak.endCluster == clusters.size() ? paragraph.end : clusters[lineBreak.endCluster].start;
    line->stringRange = {static_cast<CFIndex>(lineStart), static_cast<CFIndex>(lineEnd - lineStart)};

    std::size_t lastInk = lineBreak.endCluster;
    CGFloat trailing = 0;
    while (lastInk > lineBreak.firstCluster && clusters[lastInk - 1].whitespace) {
        --lastInk;
        trailing += clusters[lastInk].advance;
    }
    // The line's runs in logical order, then in the order they are seen.
    struct Piece {
        std::size_t first;
        std::size_t end;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = lineBreak.firstCluster; i < lineBreak.endCluster; ++i) {
        // A piece is the part of one shaped run that falls on this line; a run broken over two
        // lines gives a piece in each.
        if (pieces.empty() || clusters[i].run != clusters[pieces.back().first].run) {
            pieces.push_back({i, i});
        }
        pieces.back().end = i + 1;
    }
    std::vector<std::int32_t> visual(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        visual[p] = static_cast<std::int32_t>(p);
    }
    // Reordering works on this line's pieces alone, since visual order depends on where lines
    // break. Levels 0, 1, 1 give the order 0, 2, 1. Without stored levels the logical order
    // stands.
    if (!paragraph.levels.empty() && !pieces.empty()) {
        std::vector<UBiDiLevel> levels;
        for (const Piece& piece : pieces) {
            levels.push_back(paragraph.runs[clusters[piece.first].run].level);
        }
        ubidi_reorderVisual(levels.data(), static_cast<std::int32_t>(levels.size()), visual.data());
    }
    CGFloat x = 0;
    for (std::int32_t index : visual) {
        const Piece& piece = pieces[static_cast<std::size_t>(index)];
        const ShapedRun& shaped = paragraph.runs[clusters[piece.first].run];
        const bool rightToLeft = (shaped.level & 1) != 0;
        line->glyphRuns.push_back({shaped.font,
                                   shaped.attributes,
                                   {static_cast<CFIndex>(clusters[piece.first].start),
                                    static_cast<CFIndex>(clusters[piece.end - 1].end - clusters[piece.first].start)},
                                   {},
                                   {}});
        CTRun& run = line->glyphRuns.back();
        for (std::size_t k = piece.first; k < piece.end; ++k) {
            // Right to left, clusters are walked backwards, which restores the visual order that
            // shapeSegment reversed: a piece from 4 to 7 visits 6, 5, 4. Glyphs within a cluster
            // keep their order.
            const std::size_t i = rightToLeft ? piece.end - 1 - (k - piece.first) : k;
            const Cluster& cluster = clusters[i];
            for (std::size_t g = cluster.firstGlyph; g < cluster.endGlyph; ++g) {
                run.glyphs.push_back(shaped.glyphs[g]);
                // The offset shifts this glyph alone; the pen moves on by the advance.
                run.positions.push_back({x + shaped.offsets[g].x, shaped.offsets[g].y});
                x += shaped.advances[g];
            }
            // Trailing white space is found by logical index, so it stays unstretched even where a
            // right-to-left run shows it elsewhere.
            if (cluster.whitespace && i < lastInk) {
                x += extraSpace;
            }
        }
    }
    // Still includes the trailing white space, whose width is reported separately for callers that
    // need the visible extent.
    line->width = x;
    line->trailingWhitespaceWidth = trailing;
    // Only a line without clusters has no runs; the paragraph's font then gives the blank line its
    // height.
    if (line->glyphRuns.empty()) {
        line->ascent = paragraph.font->ascent();
        line->descent = paragraph.font->descent();
        line->leading = paragraph.font->leading();
    }
    for (const CTRun& run : line->glyphRuns) {
        line->ascent = std::max(line->ascent, run.font->ascent());
        line->descent = std::max(line->descent, run.font->descent());
        line->leading = std::max(line->leading, run.font->leading());
    }
    return line;
}

} // namespace tavelo
