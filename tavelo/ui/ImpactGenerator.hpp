#pragma once

#include "platform/uikit/UIImpactFeedbackGenerator.hpp"

namespace tavelo {

// Makes one haptic impact per call.
class ImpactGenerator {
public:
    virtual ~ImpactGenerator() = default;
    virtual void generateImpact() = 0;
};

// The light impact of the platform's feedback generator.
class HapticGenerator : public ImpactGenerator {
public:
    void generateImpact() override { impact_.impactOccurred(); }
    const UIImpactFeedbackGenerator& impact() const noexcept { return impact_; }

private:
    UIImpactFeedbackGenerator impact_{UIImpactFeedbackGenerator::FeedbackStyle::light};
};

} // namespace tavelo
