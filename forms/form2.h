// The board (Form2): the target, the dart, Throw and Retrieve, the scoreboard.
#pragma once

#include "runtime/controls.h"

namespace velmora {

// The board window: the dartboard of six circles, the dart, the control panel with Retrieve
// and Throw, the scoreboard, and the two hidden labels that hold whose go it is and how many
// throws of the turn are made. Members in layout order.
class Form2 : public runtime::Form {
public:
    explicit Form2(runtime::Application& app);

    // Where the dart rests, in twips from the board's left, before a throw and once retrieved:
    // its layout row's left.
    static constexpr int kDartRest = 5800;

    runtime::Frame Frame2{*this, "Frame2"};
    runtime::Label txtwell{*this, "txtwell"};
    runtime::Label txtScore{*this, "txtScore"};
    runtime::Frame Frame1{*this, "Frame1"};
    runtime::PictureBox Picture2{*this, "Picture2"};
    runtime::PictureBox Picture1{*this, "Picture1"};
    runtime::Label Label2{*this, "Label2"};
    runtime::Label Label1{*this, "Label1"};
    runtime::Label Label3{*this, "Label3"};
    runtime::Label player{*this, "player"};
    runtime::Label goes{*this, "goes"};
    runtime::Image arrow{*this, "arrow"};
    runtime::Shape Shape1{*this, "Shape1"};
    runtime::Shape Shape2{*this, "Shape2"};
    runtime::Shape Shape3{*this, "Shape3"};
    runtime::Shape Shape4{*this, "Shape4"};
    runtime::Shape Shape5{*this, "Shape5"};
    runtime::Shape Shape6{*this, "Shape6"};
};

}  // namespace velmora
