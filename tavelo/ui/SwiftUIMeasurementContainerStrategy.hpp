#pragma once

namespace tavelo {

// How a measurement container sizes its content for the declarative host.
// - automatic: decided from the content's compressed size (see SwiftUIMeasurementContainer);
// - proposed: the content takes the proposal;
// - intrinsicHeightProposedWidth: the proposed width, the content's own height at that width;
// - intrinsicWidthProposedHeight: the content's own width, the proposed height;
// - intrinsic: the content's own size, compressed to a smaller proposal.
// Equality and hashing are the enumeration's own (std::hash).
enum class SwiftUIMeasurementContainerStrategy {
    automatic,
    proposed,
    intrinsicHeightProposedWidth,
    intrinsicWidthProposedHeight,
    intrinsic,
};

} // namespace tavelo
