/*
 * Holds the one current audio device, headless until another is installed or when null is passed.
 * Each install raises the generation, so voice ids and clip data from an earlier device can be
 * recognised as stale.
 */
#include <memory>

#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/IAudioDevice.h"

namespace ob {

namespace {
struct Holder {
    std::unique_ptr<IAudioDevice> device = std::make_unique<HeadlessAudioDevice>();
    uint64_t generation = 1;
};
Holder& H() {
    static Holder h;
    return h;
}
}  // namespace

IAudioDevice& AudioDevice::Current() { return *H().device; }

void AudioDevice::Install(std::unique_ptr<IAudioDevice> device) {
    Holder& h = H();
    h.device = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
    ++h.generation;
}

uint64_t AudioDevice::Generation() { return H().generation; }

}  // namespace ob
