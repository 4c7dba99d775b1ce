/*
 * Calls the page's obSyncData hook in Emscripten builds, and skips it when absent.
 */
#include "platform/io/WebPersistence.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ob::WebPersistence {

void Sync() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.obSyncData) Module.obSyncData();
    });
#endif
}

}  // namespace ob::WebPersistence
