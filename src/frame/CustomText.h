// CustomText: a text control that shows the localized text of its code. With `autoTranslation`
// it translates itself before its first frame, and CustomTextController re-translates it when
// the language changes; without, it keeps whatever text it is given.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Text.h"

namespace ob {

class CustomText : public Copyable<CustomText, Text> {
public:
    std::string localizeCode;
    bool autoTranslation = true;

    // A given code becomes `localizeCode`; then the text is that code's localized text.
    void Translate(std::optional<std::string> localCode = std::nullopt);

    std::string TypeName() const override { return "CustomText"; }

protected:
    void Start() override;
};

}  // namespace ob
