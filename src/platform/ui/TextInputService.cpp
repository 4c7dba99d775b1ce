/*
 * Hands out the process-wide text input backend through one raw pointer, with a lazily built
 * static service as fallback.
 */
#include "platform/ui/TextInputService.h"

namespace ob {
namespace {
ITextInputService* g_installed = nullptr;
}

ITextInputService& TextInputService::Current() {
    static BasicTextInputService basic;
    return g_installed ? *g_installed : basic;
}

void TextInputService::Install(ITextInputService* service) { g_installed = service; }

}  // namespace ob
