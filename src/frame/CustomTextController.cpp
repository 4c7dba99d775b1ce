/*
 * Re-translates the listed texts; null references are skipped, so entries may be empty.
 */
#include "frame/CustomTextController.h"

namespace ob {

void CustomTextController::TransateAllCustomText() {
    for (auto& t : _textList)
        if (CustomText* text = t.get(); text && text->autoTranslation) text->Translate();
}

}  // namespace ob
