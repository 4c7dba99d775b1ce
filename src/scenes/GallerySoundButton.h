// GallerySoundButton: a sound's card in the gallery. A tap plays the sound on the card's own
// audio source (music loops), a second tap stops it; while it sounds the disc turns green, the
// icon shows stop and the bar and the text follow the play time. The gallery view wires the
// card's Button to Toggle and keeps only one music playing.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace ob {

class AudioSource;
class Image;
class Text;

class GallerySoundButton : public Copyable<GallerySoundButton> {
public:
    std::string key;
    bool isMusic = false;
    AudioClipPtr clip;  // null: the file is missing (the card says so and taps do nothing)
    Ref<AudioSource> source;
    Ref<Image> disc;
    Ref<Image> icon;
    Ref<Image> progressFill;
    Ref<Text> status;
    SpritePtr playSprite, stopSprite;
    Color idleColor = Color::White(), playingColor = Color::White();

    void Toggle();
    void Play();
    void Stop();
    bool isPlaying() const;
    // The text shown while idle: "1.24 s · mono · 44.1 kHz".
    std::string Description() const;

    std::string TypeName() const override { return "GallerySoundButton"; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show(bool playing);

    bool _shownPlaying = false;
    int _shownTenths = -1;
};

}  // namespace ob
