// CustomTextController: re-translates the scene's custom texts (the options panel calls it
// after the language changes).
#pragma once

#include <vector>

#include "frame/CustomText.h"
#include "platform/core/Component.h"

namespace ob {

class CustomTextController : public Copyable<CustomTextController> {
public:
    std::vector<Ref<CustomText>> _textList;

    // Every listed text with autoTranslation, in list order.
    void TransateAllCustomText();

    std::string TypeName() const override { return "CustomTextController"; }
};

}  // namespace ob
