// The shared look of the interface art: glossy candy-like plates with a dark outline, a darker
// lip underneath and a light shine on top. Used by the HUD, interface, icon and home makers.
#pragma once

#include "Canvas.h"

namespace ob::assetgen {

extern const Color kOutline;

// Vertical two-colour gradient in the box's y range.
Paint VGradient(Color top, Color bottom, float yTop, float yBottom);

// A raised plate: outline, a lip `lip` units deep in a darker tone, the face with a vertical
// gradient and a top shine. Pressed plates sink onto their lip.
void GlossyPlate(Canvas& c, const Shape& face, Color base, float lip, bool pressed, float outline = 0.035f);
// Soft glow of colour col around a shape, `radius` units wide.
void Glow(Canvas& c, const Shape& s, Color col, float radius);
// Adds a small four-point sparkle.
void Sparkle(Canvas& c, V2 at, float size, Color col);

}  // namespace ob::assetgen
