/*
 * Fetches the text for a code through LocalizeController; a passed code is kept, so later calls
 * without one reuse it.
 */
#include "frame/CustomText.h"

#include "frame/LocalizeController.h"

namespace ob {

void CustomText::Start() {
    if (autoTranslation) Translate();
}

void CustomText::Translate(std::optional<std::string> localCode) {
    if (localCode) localizeCode = std::move(*localCode);
    text = LocalizeController::Instance()->GetText(localizeCode);
}

}  // namespace ob
