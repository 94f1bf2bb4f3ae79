/*
 * Stores text as UTF-16 together with attribute runs, and edits the attributes by cutting runs and
 * replacing their maps. Construction gives non-empty text a single run; addAttribute calls splitAt
 * at both ends of its range and then changes the runs in between. The runs stay sorted, non-empty
 * and without gaps, which the binary searches depend on. Maps may be shared between runs, so a
 * change always goes into a copy.
 */
#include "platform/coretext/NSAttributedString.hpp"

#include <unicode/utf8.h>

#include <algorithm>

namespace tavelo {

namespace {

std::u16string utf16From(std::string_view utf8) {
    std::u16string text;
    // An upper bound: no UTF-8 sequence gives more UTF-16 units than it has bytes.
    text.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(utf8.size(), INT32_MAX));
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 codePoint = 0;
        U8_NEXT(bytes, offset, length, codePoint);
        if (codePoint < 0) {
            codePoint = 0xFFFD;
        }
        // Code points above U+FFFF need two units: U+1F600 becomes D83D DE00.
        if (codePoint <= 0xFFFF) {
            text.push_back(static_cast<char16_t>(codePoint));
        } else {
            text.push_back(static_cast<char16_t>(U16_LEAD(codePoint)));
            text.push_back(static_cast<char16_t>(U16_TRAIL(codePoint)));
        }
    }
    return text;
}

const NSAttributes& noAttributes() {
    static const NSAttributes none;
    return none;
}

} // namespace

NSAttributedString::NSAttributedString(std::string_view utf8, const NSAttributes& attributes)
    : NSAttributedString(utf16From(utf8), attributes) {}

NSAttributedString::NSAttributedString(std::u16string utf16, const NSAttributes& attributes)
    : string_(std::move(utf16)) {
    if (!string_.empty()) {
        runs_.push_back({{0, string_.size()}, std::make_shared<const NSAttributes>(attributes)});
    }
}

const NSAttributes& NSAttributedString::attributes(std::size_t index, NSRange* effectiveRange) const {
    // Finds the first run that starts after the index, so the one before it holds the index. With
    // runs at 0 and 5, index 5 finds the end and steps back to the run at 5.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), index,
                                [](std::size_t i, const Run& r) { return i < r.range.location; });
    if (index >= string_.size() || run == runs_.begin()) {
        if (effectiveRange) {
            *effectiveRange = {index, 0};
        }
        return noAttributes();
    }
    --run;
    if (effectiveRange) {
        *effectiveRange = run->range;
    }
    return *run->attributes;
}

NSRange NSAttributedString::clamped(NSRange range) const noexcept {
    std::size_t start = std::min(range.location, string_.size());
    // Compared with what remains rather than by adding location and length, which could overflow;
    // a huge length simply means up to the end.
    std::size_t length = std::min(range.length, string_.size() - start);
    return {start, length};
}

void NSMutableAttributedString::splitAt(std::size_t index) {
    auto run = std::upper_bound(runs_.begin(), runs_.end(), index,
                                [](std::size_t i, const Run& r) { return i < r.range.location; });
    // Stepping back is valid because the first run starts at 0 and the text is not empty.
    --run;
    if (run->range.location == index) {
        return;
    }
    // Built before the head is shortened, as it needs the old length. Splitting a run of 0 to 10
    // at 4 leaves lengths 4 and 6, both sharing one map.
    Run tail{{index, run->range.location + run->range.length - index}, run->attributes};
    run->range.length = index - run->range.location;
    runs_.insert(run + 1, std::move(tail));
}

void NSMutableAttributedString::addAttribute(std::string_view name, const NSAttributeValue& value, NSRange range) {
    range = clamped(range);
    if (range.length == 0) {
        return;
    }
    splitAt(range.location);
    std::size_t end = range.location + range.length;
    // No run starts at the end of the text, so there is nothing to cut there. After both cuts,
    // each run lies wholly inside or outside the range.
    if (end < string_.size()) {
        splitAt(end);
    }
    for (Run& run : runs_) {
        if (run.range.location >= range.location && run.range.location < end) {
            // Copied because the halves of a split run, and copies of the string, may still share
            // the old map.
            auto changed = std::make_shared<NSAttributes>(*run.attributes);
            (*changed)[std::string(name)] = value;
            run.attributes = std::move(changed);
        }
    }
}

} // namespace tavelo
