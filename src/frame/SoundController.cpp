/*
 * Plays the background music on one player and effects on two growing pools, one for sounds tied
 * to game time and one for interface sounds. Volume and mute are kept here as the master values
 * and pushed to the players both when they change and when a sound starts. Clips named by path
 * come from the resource cache. The music calls do nothing to a missing player, so they can be
 * made without one.
 */
#include "frame/SoundController.h"

#include <algorithm>

#include "data/DataController.h"
#include "frame/ResourceController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace ob {

namespace {
float Clamp01f(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

SoundController::OptionVolumes SoundController::SavedOptionVolumes() {
    OptionVolumes v;
    DataController* data = DataController::Instance();
    v.bgm = data->BGMVolume();
    v.sfx = data->SFXVolume();
    return v;
}

void SoundController::Awake() { _instance = this; }

void SoundController::Start() {
    SetBGMMute(false);
    SetSFXMute(false);
    SetBGMVolume(1.0f);
    SetSFXVolume(1.0f);
    // The player's saved options are applied last, so they override the full volume set above.
    const OptionVolumes saved = SavedOptionVolumes();
    SetBGMVolume(saved.bgm);
    SetSFXVolume(saved.sfx);
}

// The integer form takes percent and the float form a fraction, and the argument's type picks
// between them: 70 becomes 0.7, but a literal 1 means one percent while 1.0f means full volume.
void SoundController::SetBGMVolume(int volume) { SetBGMVolume(static_cast<float>(volume) * 0.01f); }

void SoundController::SetBGMVolume(float volume) {
    // Kept even when there is no player, so that a later PlayBGM starts at this level.
    _bgmVolume = Clamp01f(volume);
    if (auto* p = _bgmPlayer.get()) p->volume = _bgmVolume;
}

void SoundController::SetSFXVolume(int volume) { SetSFXVolume(static_cast<float>(volume) * 0.01f); }

void SoundController::SetSFXVolume(float volume) {
    _sfxVolume = Clamp01f(volume);
    for (AudioSource* p : _sfxPlayerList) p->volume = _sfxVolume;
    // Interface sounds have no volume of their own; both pools follow the effect setting.
    for (AudioSource* p : _uiSFXPlayerList) p->volume = _sfxVolume;
}

void SoundController::SetBGMMute(bool mute) {
    _bgmMute = mute;
    if (auto* p = _bgmPlayer.get()) p->mute = mute;
}

void SoundController::SetSFXMute(bool mute) {
    _sfxMute = mute;
    for (AudioSource* p : _sfxPlayerList) p->mute = mute;
    for (AudioSource* p : _uiSFXPlayerList) p->mute = mute;
}

void SoundController::SetBGMSpeed(float speed) {
    if (auto* p = _bgmPlayer.get()) p->pitch = speed;
}

void SoundController::SetSFXSpeed(float speed) {
    // Reaches the players already in the pool. The speed is not stored, and PlayEffect does not
    // reset it, so these players keep it for their later sounds.
    for (AudioSource* p : _sfxPlayerList) p->pitch = speed;
}

void SoundController::SetUISFXSpeed(float speed) {
    for (AudioSource* p : _uiSFXPlayerList) p->pitch = speed;
}

// Starts whatever clip the player holds, after bringing volume and mute up to date. Null means
// there is no music player.
AudioSource* SoundController::PlayBGM(bool loop) {
    AudioSource* p = _bgmPlayer.get();
    if (!p) return nullptr;
    p->volume = _bgmVolume;
    p->loop = loop;
    p->mute = _bgmMute;
    p->Play();
    return p;
}

AudioSource* SoundController::PlayBGM(AudioClipPtr clip, bool loop) {
    AudioSource* p = _bgmPlayer.get();
    if (!p) return nullptr;
    p->clip = std::move(clip);
    return PlayBGM(loop);
}

AudioSource* SoundController::PlayBGM(const std::string& filePath, bool loop) {
    AudioSource* p = _bgmPlayer.get();
    if (!p) return nullptr;
    // The running music is stopped before its clip is exchanged for the new one.
    p->Stop();
    p->clip = ResourceController::Instance()->GetAudioClipForKey(filePath, true);
    p->volume = _bgmVolume;
    p->mute = _bgmMute;
    p->loop = loop;
    p->Play();
    return p;
}

void SoundController::PlayBGMWithCallback(const std::string& filePath, std::function<void()> callback) {
    PlayBGMWithCallback(ResourceController::Instance()->GetAudioClipForKey(filePath, true), std::move(callback));
}

// Plays the clip once over the music player without replacing the player's own clip, then calls
// back after the clip's length. With a null clip the length is 0, and the callback still comes.
void SoundController::PlayBGMWithCallback(AudioClipPtr clip, std::function<void()> callback) {
    const double length = clip ? clip->lengthSeconds() : 0;
    if (AudioSource* p = _bgmPlayer.get(); p && clip) p->PlayOneShot(clip);
    StartRoutine(CallAfter(length, std::move(callback)));
}

Routine SoundController::CallAfter(double seconds, std::function<void()> callback) {
    // The wait is measured by the clip's length and not by watching the player, so pausing or
    // stopping the music does not hold the callback back.
    co_await Wait::Seconds(TimeLine::Engine, static_cast<float>(seconds));
    if (callback) callback();
}

void SoundController::PauseBGM() {
    if (auto* p = _bgmPlayer.get()) p->Pause();
}

void SoundController::UnPauseBGM() {
    if (auto* p = _bgmPlayer.get()) p->UnPause();
}

void SoundController::StopBGM() {
    if (auto* p = _bgmPlayer.get()) p->Stop();
}

// Reuses the first idle player of the chosen pool and adds one only when all are busy. Nothing
// here removes players, so a pool grows to the largest number of sounds that overlapped.
AudioSource* SoundController::GetUnUseSFXPlayer(bool isTimeRelated) {
    auto& pool = isTimeRelated ? _sfxPlayerList : _uiSFXPlayerList;
    for (AudioSource* p : pool)
        if (!p->isPlaying()) return p;
    // Numbered by the pool's size before the addition: with three busy object players, the fourth
    // is "SFXPlayer3".
    const std::string name = std::string(isTimeRelated ? "SFXPlayer" : "UISFXPlayer") + std::to_string(pool.size());
    GameObject* child = GameObject::Create(name, gameObject());
    auto* player = child->AddComponent<AudioSource>();
    player->loop = false;
    player->mute = _sfxMute;
    player->volume = _sfxVolume;
    pool.push_back(player);
    return player;
}

AudioSource* SoundController::PlayEffect(bool isTimeRelated, AudioClipPtr clip) {
    AudioSource* p = GetUnUseSFXPlayer(isTimeRelated);
    p->clip = std::move(clip);
    // Set again on each play, because a reused player was handed out to callers, who may have
    // changed it.
    p->volume = _sfxVolume;
    p->mute = _sfxMute;
    p->Play();
    return p;
}

// The first argument of PlayEffect picks the pool: true for object sounds, false for interface
// sounds.
AudioSource* SoundController::PlayObjectSFXSound(AudioClipPtr clip) { return PlayEffect(true, std::move(clip)); }
AudioSource* SoundController::PlayObjectSFXSound(const std::string& filePath) {
    return PlayEffect(true, ResourceController::Instance()->GetAudioClipForKey(filePath, true));
}
AudioSource* SoundController::PlayUISFXSound(AudioClipPtr clip) { return PlayEffect(false, std::move(clip)); }
AudioSource* SoundController::PlayUISFXSound(const std::string& filePath) {
    return PlayEffect(false, ResourceController::Instance()->GetAudioClipForKey(filePath, true));
}

// Touches object sounds alone, so interface clicks stay audible while the game's own effects are
// paused.
void SoundController::PauseObjectSFXSound() {
    for (AudioSource* p : _sfxPlayerList) p->Pause();
}
void SoundController::UnPauseObjectSFXSound() {
    for (AudioSource* p : _sfxPlayerList) p->UnPause();
}
void SoundController::StopObjectSFXSound() {
    for (AudioSource* p : _sfxPlayerList) p->Stop();
}
void SoundController::PauseUISFXSound() {
    for (AudioSource* p : _uiSFXPlayerList) p->Pause();
}
void SoundController::UnPauseUISFXSound() {
    for (AudioSource* p : _uiSFXPlayerList) p->UnPause();
}
void SoundController::StopUISFXSound() {
    for (AudioSource* p : _uiSFXPlayerList) p->Stop();
}

}  // namespace ob
