// The soft drop shadow of a light text. The text itself is drawn in the shadow's colour and its
// child `face` shows the same words a little up and left in the text's own colour; the face
// follows every change of the words and the size (a shrink-to-fit included).
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace ob {

class Text;

class TextShadow : public Copyable<TextShadow> {
public:
    Ref<Text> source;
    Ref<Text> face;

    std::string TypeName() const override { return "TextShadow"; }

protected:
    void LateUpdate() override;
};

}  // namespace ob
