/*
 * Plays one sound card's clip through its AudioSource and keeps the disc, icon, bar and status
 * line in step. Toggle starts or stops it; Update compares the source's real state with what was
 * last shown, so a clip that ends by itself also resets the card. Clip and source must be set for
 * Play to act.
 */
#include "scenes/GallerySoundButton.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ob {

namespace {
// Fixed decimals by hand: printf would follow the process's locale ("0,80 s").
std::string Fixed(double value, int decimals) {
    int scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Negative values become 0. 2.05 with 2 decimals gives n = 205, whose remainder 5 is padded to
    // "05" for "2.05".
    const long long n = std::llround(std::max(0.0, value) * scale);
    std::string frac = std::to_string(n % scale);
    while (static_cast<int>(frac.size()) < decimals) frac = "0" + frac;
    return std::to_string(n / scale) + (decimals > 0 ? "." + frac : std::string());
}
std::string Seconds(double s) { return Fixed(s, 1) + " s"; }
}  // namespace

std::string GallerySoundButton::Description() const {
    if (!clip) return "missing";
    const char* channels = clip->channels() == 1 ? "mono" : clip->channels() == 2 ? "stereo" : "multi";
    return Fixed(clip->lengthSeconds(), 2) + " s \xC2\xB7 " + channels + " \xC2\xB7 " +
           Fixed(clip->frequency() / 1000.0, 1) + " kHz";
}

bool GallerySoundButton::isPlaying() const {
    const AudioSource* s = source.get();
    return s && s->isPlaying();
}

void GallerySoundButton::Toggle() {
    if (isPlaying()) Stop();
    else Play();
}

void GallerySoundButton::Play() {
    AudioSource* s = source.get();
    if (!s || !clip) return;
    s->clip = clip;
    // Music repeats until stopped; effects play once.
    s->loop = isMusic;
    s->Play();
    Show(true);
}

void GallerySoundButton::Stop() {
    if (AudioSource* s = source.get()) s->Stop();
    Show(false);
}

void GallerySoundButton::Start() { Show(false); }

void GallerySoundButton::Update() {
    const bool playing = isPlaying();
    if (playing != _shownPlaying) Show(playing);
    if (!playing || !clip) return;
    const double length = clip->lengthSeconds();
    const double t = source->time();
    if (Image* fill = progressFill.get()) fill->fillAmount = length > 0 ? static_cast<float>(t / length) : 0;
    const int tenths = static_cast<int>(std::floor(t * 10));
    // The text is rebuilt only when the shown tenth changes, not each frame.
    if (tenths != _shownTenths) {
        _shownTenths = tenths;
        if (Text* text = status.get()) text->text = "\xE2\x96\xB6 " + Seconds(tenths / 10.0) + " / " + Seconds(length);
    }
}

void GallerySoundButton::Show(bool playing) {
    _shownPlaying = playing;
    // No real tenth is -1, so the next Update while playing replaces the description with the
    // time.
    _shownTenths = -1;
    if (Image* d = disc.get()) d->color = playing ? playingColor : idleColor;
    if (Image* i = icon.get()) i->sprite = playing ? stopSprite : playSprite;
    if (Image* fill = progressFill.get()) fill->fillAmount = 0;
    if (Text* text = status.get()) text->text = Description();
}

}  // namespace ob
