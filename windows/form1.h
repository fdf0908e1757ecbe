#pragma once

#include "runtime/controls.h"

namespace velmora {

// The status card: the players' names, their totals, the target, the throws left in the
// turn and whose go it is, with Start, Reset and Exit. Members in layout order.
class Form1 : public forms::Form {
public:
    explicit Form1(forms::Application& app);

    forms::TextBox Text6{*this, "Text6"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::TextBox Text3{*this, "Text3"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CheckBox Check3{*this, "Check3"};
    forms::CheckBox Check2{*this, "Check2"};
    forms::CheckBox Check1{*this, "Check1"};
    forms::TextBox Text5{*this, "Text5"};
    forms::TextBox Text2{*this, "Text2"};
    forms::TextBox Text1{*this, "Text1"};
    forms::Label Label7{*this, "Label7"};
    forms::Label Label6{*this, "Label6"};
    forms::Label Label5{*this, "Label5"};
    forms::Label Label4{*this, "Label4"};
    forms::Label lblGo{*this, "lblGo"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label1{*this, "Label1"};
};

}  // namespace velmora
