// The game's music and effect sounds: one music player and two growing pools of effect players,
// object effects (the game world's, paused with it) and interface effects (clicks, which keep
// playing during a pause). Volumes come from the saved options and reach every player. One per
// scene that plays sound; `Instance()` is the last one created.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ob {

class SoundController : public Copyable<SoundController> {
public:
    static SoundController* Instance() { return _instance.get(); }

    float BGMVolume() const { return _bgmVolume; }
    float SFXVolume() const { return _sfxVolume; }
    bool BGMMute() const { return _bgmMute; }
    bool SFXMute() const { return _sfxMute; }

    // The scene's music player (may be null: music operations then do nothing).
    void SetBGMPlayer(AudioSource* player) { _bgmPlayer = player; }
    AudioSource* bgmPlayer() const { return _bgmPlayer.get(); }
    const std::vector<Ref<AudioSource>>& sfxPlayerList() const { return _sfxPlayerList; }
    const std::vector<Ref<AudioSource>>& uiSFXPlayerList() const { return _uiSFXPlayerList; }

    // Percent (0..100) or fraction (0..1); both clamped.
    void SetBGMVolume(int volume);
    void SetBGMVolume(float volume);
    void SetSFXVolume(int volume);
    void SetSFXVolume(float volume);
    void SetBGMMute(bool mute);
    void SetSFXMute(bool mute);

    void SetBGMSpeed(float speed);
    void SetSFXSpeed(float speed);
    void SetUISFXSpeed(float speed);

    AudioSource* PlayBGM(bool loop = true);
    AudioSource* PlayBGM(AudioClipPtr clip, bool loop = true);
    AudioSource* PlayBGM(const std::string& filePath, bool loop = true);
    AudioSource* PlayBGM(const char* filePath, bool loop = true) { return PlayBGM(std::string(filePath), loop); }
    // Plays the clip once over the music and calls `callback` when its length has passed on the
    // engine's frame clock (a pause of the game does not hold it back).
    void PlayBGMWithCallback(const std::string& filePath, std::function<void()> callback);
    void PlayBGMWithCallback(AudioClipPtr clip, std::function<void()> callback);
    void PauseBGM();
    void UnPauseBGM();
    void StopBGM();

    AudioSource* PlayObjectSFXSound(AudioClipPtr clip);
    AudioSource* PlayObjectSFXSound(const std::string& filePath);
    AudioSource* PlayObjectSFXSound(const char* filePath) { return PlayObjectSFXSound(std::string(filePath)); }
    AudioSource* PlayUISFXSound(AudioClipPtr clip);
    AudioSource* PlayUISFXSound(const std::string& filePath);
    AudioSource* PlayUISFXSound(const char* filePath) { return PlayUISFXSound(std::string(filePath)); }
    void PauseObjectSFXSound();
    void UnPauseObjectSFXSound();
    void StopObjectSFXSound();
    void PauseUISFXSound();
    void UnPauseUISFXSound();
    void StopUISFXSound();

    // The first idle player of the object pool (isTimeRelated) or the interface pool; a new
    // one when every player is busy. Pools never shrink.
    AudioSource* GetUnUseSFXPlayer(bool isTimeRelated);

    std::string TypeName() const override { return "SoundController"; }

protected:
    void Awake() override;
    void Start() override;

private:
    struct OptionVolumes {
        int bgm = 100;
        int sfx = 100;
    };
    // The music and effect volumes of the saved options (0..100).
    static OptionVolumes SavedOptionVolumes();
    AudioSource* PlayEffect(bool isTimeRelated, AudioClipPtr clip);
    Routine CallAfter(double seconds, std::function<void()> callback);

    static inline WeakRef<SoundController> _instance;

    Ref<AudioSource> _bgmPlayer;
    std::vector<Ref<AudioSource>> _sfxPlayerList;  // children of this object, never destroyed by us
    std::vector<Ref<AudioSource>> _uiSFXPlayerList;
    float _bgmVolume = 1;
    float _sfxVolume = 1;
    bool _bgmMute = false;
    bool _sfxMute = false;
};

}  // namespace ob
