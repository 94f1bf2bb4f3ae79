/*
 * Trims the upstream path outputs in place: taking an output's paths empties it, and whatever is
 * to be kept is appended again. regenerateOutput turns the percentages into ordered fractions,
 * settles the ranges that keep everything or nothing, and chooses between trimEach and trimAlong.
 * trimAlong lays all outputs end to end as one line, finds where the two cuts fall, and hands an
 * output that contains a cut to a helper. The helpers take cuts as lengths from the start of their
 * own output and convert them to fractions of a single compound.
 */
#include "tavelo/mainthread/TrimPathNode.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {

namespace {

CompoundBezierPath piece(const CompoundBezierPath& compound, CGFloat from, CGFloat to) {
    return compound.trim(from, to, 0, false);
}

// The start of an output's paths kept up to `cut` (a length along them).
void keepHead(PathOutputNode& output, CGFloat cut, CGFloat frame) {
    CGFloat subStart = 0;
    for (CompoundBezierPath& compound : output.takeAllPaths(frame)) {
        const CGFloat subEnd = subStart + compound.length();
        // With compounds of length 10 and 20 and a cut at 15, the first is kept whole and the
        // second up to (15 - 10) / 20 = 0.25. `subStart` stays below the cut, so a compound that
        // reaches past it has a length above zero to divide by.
        if (subEnd > cut) {
            output.appendCompound(piece(compound, 0, (cut - subStart) / compound.length()), frame);
            return;
        }
        output.appendCompound(std::move(compound), frame);
        // When the cut falls exactly on a joint, stopping here avoids appending a zero-length
        // piece of the next compound.
        if (subEnd == cut) return;
        subStart = subEnd;
    }
}

// The end of an output's paths kept from `cut` on.
void keepTail(PathOutputNode& output, CGFloat cut, CGFloat frame) {
    CGFloat subStart = 0;
    for (CompoundBezierPath& compound : output.takeAllPaths(frame)) {
        const CGFloat subEnd = subStart + compound.length();
        // With lengths 10, 20 and 5 and a cut at 15, the first is dropped, the second kept from
        // 0.25 and the third kept whole. A cut on a joint is inside neither neighbour, so the
        // compound starting there is kept whole.
        if (subStart < cut && cut < subEnd) {
            output.appendCompound(piece(compound, (cut - subStart) / compound.length(), 1), frame);
        } else if (subStart >= cut) {
            output.appendCompound(std::move(compound), frame);
        }
        subStart = subEnd;
    }
}

// The part of an output's paths between two cuts; the start cut may lie after the end cut.
void keepBetween(PathOutputNode& output, CGFloat startCut, CGFloat endCut, CGFloat frame) {
    CGFloat subStart = 0;
    for (CompoundBezierPath& compound : output.takeAllPaths(frame)) {
        const CGFloat subEnd = subStart + compound.length();
        const CGFloat length = compound.length();
        const bool startInside = subStart < startCut && startCut < subEnd;
        const bool endInside = subStart < endCut && endCut < subEnd;
        if (startInside && endInside) {
            output.appendCompound(piece(compound, (startCut - subStart) / length, (endCut - subStart) / length), frame);
            return;
        }
        if (startInside) {
            output.appendCompound(piece(compound, (startCut - subStart) / length, 1), frame);
        } else if (endInside) {
            output.appendCompound(piece(compound, 0, (endCut - subStart) / length), frame);
            return;
        } else {
            output.appendCompound(std::move(compound), frame);
        }
        subStart = subEnd;
    }
}

} // namespace

// The base is built before the members, so `add` can already be used in their initialisers.
TrimPathProperties::TrimPathProperties(const Trim& trim)
    : NodePropertyMap(trim.name), start(add("Start", makeNodeProperty(*trim.start))),
      end(add("End", makeNodeProperty(*trim.end))), offset(add("Offset", makeNodeProperty(*trim.offset))),
      type(trim.trimType) {}

TrimPathNode::TrimPathNode(std::shared_ptr<AnimatorNode> parentNode, const Trim& trim,
                           std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths)
    : TrimPathNode(std::move(parentNode), std::make_shared<TrimPathProperties>(trim), std::move(upstreamPaths)) {}

// The base receives a copy of the pointer and is built first; only then is the pointer moved into
// the member, so both share one set of properties.
TrimPathNode::TrimPathNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<TrimPathProperties> properties,
                           std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths)
    : PathModifierNode(properties, std::move(parentNode), std::move(upstreamPaths)),
      properties_(std::move(properties)) {}

void TrimPathNode::regenerateOutput(CGFloat frame) {
    const CGFloat s = properties_->start->typedContainer().outputValue().value * 0.01;
    const CGFloat e = properties_->end->typedContainer().outputValue().value * 0.01;
    // A range without a number keeps nothing (the comparisons below would all fail and trim
    // by fractions that are not numbers).
    if (std::isnan(s) || std::isnan(e)) {
        emptyAll(frame);
        return;
    }
    // Start and end may come in either order: 80 and 20 keep the same range as 20 and 80.
    const CGFloat start = std::min(s, e);
    const CGFloat end = std::max(s, e);
    // The full range must leave before the offset is applied. With an offset of 90 degrees both
    // ends would wrap to 0.25 and the whole range would look like an empty one.
    if (start == 0 && end == 1) return;
    if (start == end) {
        emptyAll(frame);
        return;
    }
    // fmod keeps the sign, so 450 degrees gives 0.25 and -450 gives -0.25; trimAlong brings
    // negative positions back into range itself.
    const CGFloat offset = std::fmod(properties_->offset->typedContainer().outputValue().value, 360) / 360;
    if (properties_->type == TrimType::simultaneously) {
        trimEach(start, end, offset, frame);
    } else {
        trimAlong(start, end, offset, frame);
    }
}

void TrimPathNode::emptyAll(CGFloat frame) {
    // The returned paths are dropped on purpose, since taking them is what empties the output.
    for (const auto& output : upstreamPaths()) output->takeAllPaths(frame);
}

void TrimPathNode::trimEach(CGFloat start, CGFloat end, CGFloat offset, CGFloat frame) {
    for (const auto& output : upstreamPaths()) {
        // Fractions apply to each compound's own length: keeping 0 to 0.5 of lengths 10 and 30
        // leaves 5 and 15.
        for (const CompoundBezierPath& compound : output->takeAllPaths(frame)) {
            output->appendCompound(compound.trim(start, end, offset, false), frame);
        }
    }
}

void TrimPathNode::trimAlong(CGFloat start, CGFloat end, CGFloat offset, CGFloat frame) {
    // Wrapping can put the start after the end. 50 to 100 percent with a 90 degree offset gives
    // 0.75 and 0.25; over two outputs of length 50, the first keeps its head up to 25 and the
    // second its tail from 25.
    CGFloat startPosition = std::fmod(start + offset, 1);
    CGFloat endPosition = std::fmod(end + offset, 1);
    if (startPosition < 0) startPosition += 1;
    if (endPosition < 0) endPosition += 1;
    // fmod by 1 does not return 1, but a tiny negative remainder such as -1e-20 rounds to 1 when 1
    // is added.
    if (startPosition == 1) startPosition = 0;
    // An end that wraps to 0 means the end of the line. For 25 to 75 percent offset by 90 degrees
    // the range is 0.5 to 1; with the end left at 0, an output covering 50 to 100 of a total of
    // 100 would count as lying after both cuts and be emptied.
    if (endPosition == 0) endPosition = 1;

    if (upstreamPaths().empty()) return;
    CGFloat total = 0;
    for (const auto& output : upstreamPaths()) total += output->totalLength();
    const CGFloat startLength = startPosition * total;
    const CGFloat endLength = endPosition * total;

    CGFloat pathStart = 0;
    for (const auto& output : upstreamPaths()) {
        // Read before this output is trimmed, because `pathStart` for the next output must advance
        // by the untrimmed length.
        const CGFloat pathEnd = pathStart + output->totalLength();
        // Both comparisons are strict, so a cut on the joint between two outputs is inside
        // neither, and each is then kept whole or emptied.
        const auto inside = [&](CGFloat length) { return pathStart < length && length < pathEnd; };
        const bool startInside = inside(startLength);
        const bool endInside = inside(endLength);
        if (!startInside && endInside) {
            keepHead(*output, endLength - pathStart, frame);
        } else if (startInside && !endInside) {
            keepTail(*output, startLength - pathStart, frame);
        } else if (startInside && endInside) {
            keepBetween(*output, startLength - pathStart, endLength - pathStart, frame);
        } else if ((endLength <= pathStart && pathEnd <= startLength) ||
                   (startLength <= pathStart && endLength <= pathStart) ||
                   (endLength >= pathEnd && startLength >= pathEnd)) {
            // Reached when the output lies in the gap of a wrapped range, after both cuts, or
            // before both. An output that matches no branch lies wholly within the range and is
            // left untouched.
            output->takeAllPaths(frame);
        }
        pathStart = pathEnd;
    }
}

} // namespace tavelo
