// The status card's layout table and properties.
#include "forms/form1.h"

#include "forms/layout.h"
#include "forms/pictures.h"

namespace velmora {

Form1::Form1(runtime::Application& app) : Form(app, "Form1") {
    // Translators: the status card's title; "Kivra VelMora" is the game's name and stays as it is.
    setCaption(app.tr("Kivra VelMora Status Card"));
    setClientGeometry(1425, 4905, 5745, 1560);
    setIcon(pictures::target);

    place({
        // control  container  left   top  width height
        {Text6, nullptr, 2520, 600, 855, 285},    {Frame1, nullptr, 120, 0, 5535, 1455},
        {Command3, &Frame1, 4080, 840, 615, 495}, {Text3, &Frame1, 1200, 1080, 855, 285},
        {Command2, &Frame1, 3360, 840, 615, 495}, {Command1, &Frame1, 4800, 840, 615, 495},
        {Check3, &Frame1, 3000, 1120, 255, 255},  {Check2, &Frame1, 2640, 1120, 255, 255},
        {Check1, &Frame1, 2280, 1120, 255, 255},  {Text5, &Frame1, 2400, 360, 855, 285},
        {Text2, &Frame1, 1200, 600, 1095, 285},   {Text1, &Frame1, 1200, 360, 1095, 285},
        {Label7, &Frame1, 120, 1080, 975, 255},   {Label6, &Frame1, 120, 720, 855, 255},
        {Label5, &Frame1, 120, 480, 975, 255},    {Label4, &Frame1, 2400, 930, 735, 255},
        {lblGo, &Frame1, 3480, 240, 1935, 495},   {Label3, &Frame1, 2400, 120, 735, 255},
        {Label2, &Frame1, 1200, 120, 1095, 255},  {Label1, &Frame1, 120, 240, 975, 255},
    });

    Text6.setText("0");
    Text6.setLocked(true);
    // Translators: the status card's frame around the names, the scores and the buttons.
    Frame1.setCaption(app.tr("Status"));
    Command3.setCaption(app.tr("Reset"));
    Command2.setCaption(app.tr("Start"));
    // Translators: the button that ends the game; & marks the Alt key's letter, which must be
    // unique in the status card (Start and Reset have none).
    Command1.setCaption(app.tr("E&xit"));
    // The dart boxes are too narrow for their captions: they show the box alone.
    Check3.setCaption("Check3");
    Check3.setEnabled(false);
    Check3.setValue(runtime::CheckValue::Checked);
    Check2.setCaption("Check2");
    Check2.setEnabled(false);
    Check2.setValue(runtime::CheckValue::Checked);
    Check1.setCaption("Check1");
    Check1.setEnabled(false);
    Check1.setValue(runtime::CheckValue::Checked);
    Text5.setText("0");
    Text5.setLocked(true);
    Text2.setMaxLength(8);
    Text1.setMaxLength(8);
    // Translators: beside the box holding the target score that wins the match.
    Label7.setCaption(app.tr("Play up until:"));
    Label6.setCaption(app.tr("Player 2:"));
    Label5.setCaption(app.tr("Player 1:"));
    // Translators: above the three boxes that show the darts still to come in the turn.
    Label4.setCaption(app.tr("Goes left:"));
    lblGo.setAlignment(runtime::Alignment::Center);
    lblGo.setFont({"MS Sans Serif", 12, true});
    // Translators: heading of the column of running totals.
    Label3.setCaption(app.tr("Score:"));
    Label2.setCaption(app.tr("Names:"));
    // Translators: beside the two rows of names and totals.
    Label1.setCaption(app.tr("Players:"));

    // What a screen reader announces: the caption beside each box.
    Text1.setAccessibleName(app.tr("Player 1 name"));
    Text2.setAccessibleName(app.tr("Player 2 name"));
    Text3.setAccessibleName(app.tr("Play up until"));
    Text5.setAccessibleName(app.tr("Player 1 score"));
    Text6.setAccessibleName(app.tr("Player 2 score"));
    Command1.setAccessibleName(app.tr("Exit"));
    // A ticked box is a dart of the turn still to come.
    Check1.setAccessibleName(app.tr("First dart"));
    Check2.setAccessibleName(app.tr("Second dart"));
    Check3.setAccessibleName(app.tr("Third dart"));
    // Translators: the screen reader's name of the banner that says whose go it is.
    lblGo.setAccessibleName(app.tr("Turn"));

    setFocusOrder({&Text1, &Text2, &Text3, &Command2, &Text5, &Text6, &Command1, &Command3});
}

}  // namespace velmora
