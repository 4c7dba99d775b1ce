/*
 * Copies the words and sizes from `source` to `face` in LateUpdate, assigning the words only when
 * they differ.
 */
#include "scenes/TextShadow.h"

#include "platform/ui/Text.h"

namespace ob {

void TextShadow::LateUpdate() {
    if (!source || !face) return;
    if (face->text != source->displayedText()) face->text = source->displayedText();
    face->fontSize = source->fontSize;
    face->resizeTextForBestFit = source->resizeTextForBestFit;
    face->resizeTextMinSize = source->resizeTextMinSize;
    face->resizeTextMaxSize = source->resizeTextMaxSize;
}

}  // namespace ob
