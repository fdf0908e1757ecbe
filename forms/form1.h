// The status card (Form1): names, target, totals, dart boxes and the buttons.
#pragma once

#include "runtime/controls.h"

namespace velmora {

// The status card: the players' names, their totals, the target, the throws left in the
// turn and whose go it is, with Start, Reset and Exit. Members in layout order.
class Form1 : public runtime::Form {
public:
    explicit Form1(runtime::Application& app);

    runtime::TextBox Text6{*this, "Text6"};
    runtime::Frame Frame1{*this, "Frame1"};
    runtime::CommandButton Command3{*this, "Command3"};
    runtime::TextBox Text3{*this, "Text3"};
    runtime::CommandButton Command2{*this, "Command2"};
    runtime::CommandButton Command1{*this, "Command1"};
    runtime::CheckBox Check3{*this, "Check3"};
    runtime::CheckBox Check2{*this, "Check2"};
    runtime::CheckBox Check1{*this, "Check1"};
    runtime::TextBox Text5{*this, "Text5"};
    runtime::TextBox Text2{*this, "Text2"};
    runtime::TextBox Text1{*this, "Text1"};
    runtime::Label Label7{*this, "Label7"};
    runtime::Label Label6{*this, "Label6"};
    runtime::Label Label5{*this, "Label5"};
    runtime::Label Label4{*this, "Label4"};
    runtime::Label lblGo{*this, "lblGo"};
    runtime::Label Label3{*this, "Label3"};
    runtime::Label Label2{*this, "Label2"};
    runtime::Label Label1{*this, "Label1"};
};

}  // namespace velmora
