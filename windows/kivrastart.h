#pragma once

#include "runtime/controls.h"

namespace velmora {

// The splash: the maker's logo, borderless, centred on the screen for one second.
class KivraStart : public forms::Form {
public:
    explicit KivraStart(forms::Application& app);

    forms::PictureBox Picture1{*this, "Picture1"};
    forms::Shape Shape1{*this, "Shape1"};
    forms::Timer Timer1{*this, "Timer1"};
};

}  // namespace velmora
