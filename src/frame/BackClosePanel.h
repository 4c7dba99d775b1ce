// The base of every panel that the device back key can close. A panel pushes itself on the
// scene's BackClosableStack when it opens; the stack asks the front-most open panel to handle
// one back-key press at a time.
#pragma once

#include "platform/core/Component.h"

namespace ob {

class BackClosePanel : public Component {
public:
    // Handles one back-key press; true: dealt with, the panel now in front is to be told.
    virtual bool GetCloseInput() = 0;
    virtual bool IsOpened() = 0;
    // The panel above this one has just been closed by the back key.
    virtual void ResetWhenFrontStackClosed() = 0;
};

}  // namespace ob
