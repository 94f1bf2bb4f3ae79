// Reads arbitrary bytes as a shape layer's items, builds the Core Animation engine's layers for
// those the keyed decoder accepts (groups, render groups, repeater copies, item layers), installs
// their animations and composites one frame. Nothing may crash, hang or exhaust memory (repeater
// counts, trims, dashes and point counts come straight from the document).
#include "FuzzInput.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"
#include "tavelo/coreanimation/layers/GroupLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace {

using namespace tavelo;

std::shared_ptr<const TaveloAnimation> timeline() {
    static const std::string text = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":16,"h":16,"layers":[]})";
    static const auto animation = TaveloAnimation::from(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), DecodingStrategy::dictionaryBased);
    return animation;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto items = fuzz::decodedShapes(data, size);
    if (!items) return 0;
    const auto tracker = std::make_shared<CompatibilityTracker>(CompatibilityTracker::Mode::track, TaveloLogger::shared());
    LayerContext build;
    build.animation = timeline();
    build.compatibilityTracker = tracker;
    build.layerName = "fuzz";
    std::vector<ShapeItemLayerItem> entries;
    for (const auto& item : *items) entries.push_back({item, {}});
    const auto layer = BaseAnimationLayer::make();
    layer->setBounds(CGRect(0, 0, 16, 16));
    setupLayerHierarchy(*layer, entries, nullptr, {}, build);
    layer->layoutIfNeeded();

    LayerAnimationContext context;
    context.animation = timeline();
    context.endFrame = 60;
    context.timingConfiguration.speed = 0;
    context.valueProviderStore = std::make_shared<ValueProviderStore>(TaveloLogger::shared());
    context.compatibilityTracker = tracker;
    context.logger = TaveloLogger::shared();
    context.loggingState = std::make_shared<LoggingState>();
    layer->installAnimations(context);
    Screen::make({16, 16})->render(*layer, 0.5);
    return 0;
}
