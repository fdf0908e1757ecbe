// The splash (KivraStart): the maker's logo, borderless, centred on the screen for one second.
#pragma once

#include "runtime/controls.h"

namespace velmora {

class KivraStart : public runtime::Form {
public:
    explicit KivraStart(runtime::Application& app);

    runtime::PictureBox Picture1{*this, "Picture1"};
    runtime::Shape Shape1{*this, "Shape1"};
    runtime::Timer Timer1{*this, "Timer1"};
};

}  // namespace velmora
