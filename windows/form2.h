#pragma once

#include "runtime/controls.h"

namespace velmora {

// The board window: the dartboard of six circles, the dart, the control panel with Retrieve
// and Throw, the scoreboard, and the two hidden labels that hold whose go it is and how many
// throws of the turn are made. Members in layout order.
class Form2 : public forms::Form {
public:
    explicit Form2(forms::Application& app);

    static constexpr float kDartRest = 5800;

    forms::Frame Frame2{*this, "Frame2"};
    forms::Label txtwell{*this, "txtwell"};
    forms::Label txtScore{*this, "txtScore"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::PictureBox Picture2{*this, "Picture2"};
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label1{*this, "Label1"};
    forms::Label Label3{*this, "Label3"};
    forms::Label player{*this, "player"};
    forms::Label goes{*this, "goes"};
    forms::Image arrow{*this, "arrow"};
    forms::Shape Shape1{*this, "Shape1"};
    forms::Shape Shape2{*this, "Shape2"};
    forms::Shape Shape3{*this, "Shape3"};
    forms::Shape Shape4{*this, "Shape4"};
    forms::Shape Shape5{*this, "Shape5"};
    forms::Shape Shape6{*this, "Shape6"};
};

}  // namespace velmora
