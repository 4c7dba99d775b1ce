// The singleton base lives in the engine layer (platform/core/Singleton.h), so the data layer
// below this folder can use it too; this name stays for the game code that includes it here.
#pragma once

#include "platform/core/Singleton.h"
