#pragma once
// The consent form of the simulated consent SDK as the player sees it in a window: a dialog drawn
// over the game with Accept and Refuse buttons (Escape closes it without an answer). While it is
// up it holds the pointer and the Escape and Return keys, so nothing beneath reacts.
#include "platform/consent_sdk.h"

#include "engine/math.h"

namespace engine {

class ConsentDialog {
public:
    // Shows the dialog; `answered` runs once, in the frame of the player's choice.
    static void present(std::function<void(FormAnswer)> answered);
    static bool isOpen();
    // The buttons in screen pixels (origin top left, y down) for the current screen size.
    static Rect acceptButton();
    static Rect refuseButton();
    // A presenter for ConsentSdkStandIn::setPresenter.
    static ConsentPresenter presenter();
};

}  // namespace engine
