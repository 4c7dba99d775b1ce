// ContentSizeFitter: sizes its object to what its content needs: the preferred size of the
// layout group on the same object (a list grows with its entries), or of its Text.
#pragma once

#include "platform/core/Component.h"

namespace ob {

class ContentSizeFitter : public Copyable<ContentSizeFitter> {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Applies the fit now (the layout pass calls it before the group places the children).
    void Fit();
    std::string TypeName() const override { return "ContentSizeFitter"; }

protected:
    // Enabled: the layout pass fits it from then on.
    void OnEnable() override;
};

}  // namespace ob
