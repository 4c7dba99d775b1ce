/*
 * Draws text from a layout that is cached between frames. Relayout parses the string into _spans
 * and has TextGenerator fill _layout, but returns early while the inputs stored in _key are
 * unchanged; layout() and OnPopulate both call it before reading the result. OnPopulate then emits
 * one quad per visible glyph: shadow copies first, the text next, the caret last. The preferred
 * sizes run their own layouts on each call and leave the cache alone.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"

namespace ob {

namespace {
// Covers each field of TextSettings; a new field must be added here too, or changing it would
// leave the old layout on screen.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.fontSize == b.fontSize && a.alignment == b.alignment && a.horizontalOverflow == b.horizontalOverflow &&
           a.verticalOverflow == b.verticalOverflow && a.lineSpacing == b.lineSpacing && a.richText == b.richText &&
           a.bestFit == b.bestFit && a.bestFitMin == b.bestFitMin && a.bestFitMax == b.bestFitMax &&
           a.pixelScale == b.pixelScale;
}
}  // namespace

Text::Text() { raycastTarget = false; }

// Copies the settings but not the cache or the caret, so the copy lays itself out on first use and
// shows no caret. A new setting has to be listed here by hand.
Text::Text(const Text& o)
    : Copyable<Text, Graphic>(o),
      text(o.text),
      fontSize(o.fontSize),
      fontPath(o.fontPath),
      bold(o.bold),
      alignment(o.alignment),
      horizontalOverflow(o.horizontalOverflow),
      verticalOverflow(o.verticalOverflow),
      lineSpacing(o.lineSpacing),
      supportRichText(o.supportRichText),
      resizeTextForBestFit(o.resizeTextForBestFit),
      resizeTextMinSize(o.resizeTextMinSize),
      resizeTextMaxSize(o.resizeTextMaxSize) {}

TextSettings Text::Settings() const {
    TextSettings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.bestFit = resizeTextForBestFit;
    s.bestFitMin = resizeTextMinSize;
    s.bestFitMax = resizeTextMaxSize;
    // Glyphs are rasterised at the canvas's scale; scales in between (a pop-in animation) only
    // stretch them, so an animated text never makes a face per frame.
    const Canvas* c = gameObject() ? canvas() : nullptr;
    s.pixelScale = c ? c->scaleFactor() : 1;
    return s;
}

void Text::Relayout() {
    const TextSettings settings = Settings();
    RectTransform* rt = rectTransform();
    const Rect rect = rt ? rt->rect() : Rect{};
    // Compared in place so an unchanged text costs no copy per frame.
    if (_key && _key->text == text && SameSettings(_key->settings, settings) && _key->rect == rect &&
        _key->fontPath == fontPath && _key->bold == bold)
        return;
    CacheKey key;
    key.text = text;
    key.settings = settings;
    key.rect = rect;
    key.fontPath = fontPath;
    key.bold = bold;
    if (supportRichText) {
        _spans = RichText::Parse(text);
    } else {
        // Plain text becomes a single span with index 0, so drawing can look up spans the same way
        // in both modes.
        _spans.assign(1, RichTextSpan{});
        _spans[0].text = text;
    }
    if (bold)
        for (RichTextSpan& s : _spans) s.bold = true;
    // Glyphs refer to _spans by index, so _spans and _layout must be replaced together.
    _layout = TextGenerator::Generate(_spans, key.settings, key.rect, TextGenerator::DefaultFonts(fontPath));
    _key = std::move(key);
}

const TextLayout& Text::layout() {
    Relayout();
    return _layout;
}

float Text::preferredWidth() {
    TextSettings s = Settings();
    // With wrapping off the empty rectangle below does not matter, and the result is the widest
    // line. Best fit must be off, or it would shrink to its minimum size trying to fit that
    // rectangle.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    const std::vector<RichTextSpan> spans =
        supportRichText ? RichText::Parse(text) : std::vector<RichTextSpan>{RichTextSpan{text}};
    return TextGenerator::Generate(spans, s, Rect{0, 0, 0, 0}, TextGenerator::DefaultFonts(fontPath)).width;
}

float Text::preferredHeight() {
    TextSettings s = Settings();
    // The wrap mode is kept, so the height depends on the rectangle's current width: set the width
    // before asking. Overflow stops lines from being dropped from the sum.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    const std::vector<RichTextSpan> spans =
        supportRichText ? RichText::Parse(text) : std::vector<RichTextSpan>{RichTextSpan{text}};
    return TextGenerator::Generate(spans, s, r, TextGenerator::DefaultFonts(fontPath)).height;
}

std::string Text::displayedText() const { return supportRichText ? RichText::Strip(text) : text; }

void Text::SetCaret(std::optional<int> index, Color caretColor, float width) {
    _caret = index;
    _caretColor = caretColor;
    _caretWidth = width;
}

void Text::OnPopulate(UIDrawContext& ctx, const Affine2& M, const Rect&, Color finalColor) {
    Relayout();
    Color spanTint = tint();
    spanTint.a *= ctx.alpha;
    // With `only` set, all glyphs take that one colour, so a shadow ignores the colours of the
    // markup.
    auto drawGlyphs = [&](Vec2 offset, const Color* only) {
        for (const LaidGlyph& g : _layout.glyphs) {
            const Glyph& gl = g.font->GetGlyph(g.codePoint);
            if (gl.width <= 0 || gl.height <= 0) continue;
            const RichTextSpan& span = _spans[static_cast<size_t>(g.span)];
            const Color c = only ? *only : span.hasColor ? span.color * spanTint : finalColor;
            // The quad starts at the glyph's bottom left. With maxY 10, height 13 and scale 0.5
            // the bottom lies 1.5 below the baseline.
            const float x = g.pen.x + gl.minX * g.scale + offset.x,
                        y = g.pen.y + (gl.maxY - gl.height) * g.scale + offset.y;
            const float w = gl.width * g.scale, h = gl.height * g.scale;
            // Italic: lean the glyph by a fifth of its height, pivoting on the baseline.
            const float shear = g.italic ? 0.2f : 0.0f;
            // The last shear term keeps the baseline still: a bottom 1.5 below it moves left by
            // 0.3, a top 5 above it moves right by 1. Taking offset.y out makes shadow copies lean
            // exactly like the text.
            const Affine2 local{w, 0, shear * h, h, x + shear * (y - g.pen.y - offset.y), y};
            ctx.Quad(g.font->atlas(), gl.uv, M * local, c);
        }
    };
    // Shadows and outlines first, so the text itself is on top.
    for (auto& comp : gameObject()->components()) {
        const auto* effect = comp->As<const Shadow>();
        if (!effect || !effect->enabled()) continue;
        Color c = effect->effectColor;
        // An effect alpha of 0.5 over text at 0.4 gives 0.2; otherwise only the context's alpha
        // fades the copy.
        if (effect->useGraphicAlpha) c.a *= finalColor.a;
        else c.a *= ctx.alpha;
        for (int i = 0; i < effect->OffsetCount(); ++i) drawGlyphs(effect->Offset(i), &c);
    }
    drawGlyphs({0, 0}, nullptr);
    if (_caret && !_layout.carets.empty()) {
        // The index is clamped here, not in SetCaret, because the text may change in between.
        // "abc" has four stops, so index 10 lands on stop 3, after the "c".
        const size_t i = static_cast<size_t>(std::clamp(*_caret, 0, static_cast<int>(_layout.carets.size()) - 1));
        const CaretStop& cs = _layout.carets[i];
        float ascent = cs.ascent, descent = cs.descent;
        // Without font metrics the caret would have no height, so it is sized from fontSize: 20
        // gives 16 above the baseline and 4 below.
        if (ascent + descent <= 0) {
            ascent = fontSize * 0.8f;
            descent = fontSize * 0.2f;
        }
        Color cc = _caretColor;
        cc.a *= ctx.alpha;
        const Affine2 local{_caretWidth, 0, 0, ascent + descent, cs.position.x, cs.position.y - descent};
        ctx.Quad(nullptr, {}, M * local, cc);
    }
}

}  // namespace ob
