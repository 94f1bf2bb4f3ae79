#pragma once

#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/LayerModel.hpp"
#include "tavelo/model/TextAnimator.hpp"
#include "tavelo/model/TextDocument.hpp"

#include <memory>
#include <vector>

namespace tavelo {

// A layer that shows a text that changes at keyframes, shaped by its animators.
class TextLayerModel : public LayerModel {
public:
    // "t" with "d" and "a", all required.
    explicit TextLayerModel(const Decoder& decoder);
    // File TextLayerModel.
    explicit TextLayerModel(JSONObject dictionary);

    // "t" holding "d" and "a"; no other key of "t" is kept.
    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TextDocument> text;
    std::vector<std::shared_ptr<const TextAnimator>> animators;
};

} // namespace tavelo
