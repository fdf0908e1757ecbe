// The match rules as event handlers of the status card, the board and the splash.
#pragma once

#include <string>

namespace runtime {
class Application;
}

namespace velmora {

class Form1;
class Form2;
class KivraStart;

// The match rules, one handler per event of the status card and the board window. They keep
// nothing between events: the match lives in the controls, read afresh at every use.
class Rules {
public:
    Rules(runtime::Application& app, Form1& form1, Form2& form2)
        : app_(app), form1_(form1), form2_(form2) {}

    void Throw();               // Form2.Picture1 Click
    void Retrieve();            // Form2.Picture2 Click
    void initialSetUp();        // Form1 Load
    void Start();               // Form1.Command2 Click
    void Reset();               // Form1.Command3 Click
    void Exit();                // Form1.Command1 Click
    void winCheck(int player);  // Form1.Text5 Change (player 1), Form1.Text6 Change (player 2)
    void centreSplash(KivraStart& splash);  // KivraStart Load
    void aboutBox();                        // Form2.Label3 DblClick

    // The turn banner for a player of that name: "Ann's go".
    std::string banner(const std::string& name) const;

private:
    void targetDraw();

    runtime::Application& app_;
    Form1& form1_;
    Form2& form2_;
};

}  // namespace velmora
