/*
 * Holds the process-wide vibrator and text input service that a backend installs. Without one,
 * Vibrator::Current falls back to a do-nothing object, whereas TextInputService::Current returns
 * nullptr, which callers must check.
 */
#include "platform/input/TextInputService.h"
#include "platform/input/Vibrator.h"

namespace ob {

namespace {

class SilentVibrator final : public Vibrator {
public:
    bool HasVibrator() const override { return false; }
    void Vibrate(int) override {}
    void Vibrate(const std::vector<int>&, int) override {}
    void Cancel() override {}
};

SilentVibrator g_silent;
Vibrator* g_vibrator = nullptr;
TextInputService* g_textInput = nullptr;

}  // namespace

Vibrator& Vibrator::Current() { return g_vibrator ? *g_vibrator : g_silent; }
void Vibrator::SetCurrent(Vibrator* vibrator) { g_vibrator = vibrator; }

const std::string& TextInputService::CompositionText() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return none;
}

TextInputService* TextInputService::Current() { return g_textInput; }
void TextInputService::SetCurrent(TextInputService* service) { g_textInput = service; }

}  // namespace ob
