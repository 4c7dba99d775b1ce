// Reads animator controllers (with their clips) from JSON files under the asset folder's
// "Animations" (resource path without extension, "Animations/CatAnimator"). A file may extend
// another and fill its "${NAME}" placeholders from "vars", so characters share one layout of
// states and transitions with their own sprite sheets. The format is in assets/Animations/README.md.
// Bad files give nullptr and a message naming the file and the bad part.
#pragma once

#include <string>
#include <string_view>

#include "platform/anim/RuntimeAnimatorController.h"

namespace ob {

class AnimationLoader {
public:
    // Loads and builds the controller at a resource path; nullptr (and an error log) on failure.
    static RuntimeAnimatorControllerPtr LoadController(std::string_view resourcePath, std::string* error = nullptr);
    // Builds a controller from JSON text. `source` names the text in messages; `extends` of the
    // text is read through the asset folder.
    static RuntimeAnimatorControllerPtr ParseController(std::string_view json, std::string_view source,
                                                        std::string* error = nullptr);
};

}  // namespace ob
