// Text: an interface graphic that draws UTF-8 text (Korean and Latin through Nanum Gothic) with
// the colour markup of RichText, laid out by TextGenerator in its rectangle. `text` is the raw
// string, markup included; the layout is redone when the text, the settings, the rectangle or the
// canvas scale change. Text is not a touch target unless `raycastTarget` is set.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextGenerator.h"

namespace ob {

class Text : public Copyable<Text, Graphic> {
public:
    Text();
    Text(const Text& o);

    std::string text;
    float fontSize = 14;
    std::string fontPath;  // empty: the game's face (Nanum Gothic)
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10, resizeTextMaxSize = 40;

    // The text, for callers that use the engine's property style.
    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    // The layout for the current state (computed on demand).
    const TextLayout& layout();
    float preferredWidth();
    float preferredHeight();
    // The plain text shown (markup removed when rich text is on).
    std::string displayedText() const;

    // A caret before character `index` of the plain text (input fields); nullopt hides it.
    void SetCaret(std::optional<int> index, Color caretColor = Color::Black(), float width = 2);

    std::string TypeName() const override { return "Text"; }

protected:
    void OnPopulate(UIDrawContext& ctx, const Affine2& toScreen, const Rect& rect, Color finalColor) override;

private:
    TextSettings Settings() const;
    void Relayout();

    struct CacheKey {
        std::string text;
        TextSettings settings;
        Rect rect;
        std::string fontPath;
        bool bold = false;
    };
    std::optional<CacheKey> _key;
    std::vector<RichTextSpan> _spans;
    TextLayout _layout;
    std::optional<int> _caret;
    Color _caretColor = Color::Black();
    float _caretWidth = 2;
};

}  // namespace ob
