// The code builders of animation assets: clips and controllers (see each header).
#pragma once

#include "platform/anim/ClipBuilder.h"
#include "platform/anim/ControllerBuilder.h"
