// The board's layout table and properties.
#include "forms/form2.h"

#include "forms/layout.h"
#include "forms/name.h"
#include "forms/pictures.h"

namespace velmora {

namespace {

constexpr runtime::Color kTeal = 0x00808000;
constexpr runtime::Color kRed = 0x000000FF;

void scoreboardLabel(runtime::Label& label, runtime::Color foreColor) {
    label.setBackColor(runtime::kBlack);
    label.setForeColor(foreColor);
    label.setBorderStyle(runtime::BorderStyle::FixedSingle);
    label.setAlignment(runtime::Alignment::Center);
}

// Each circle is filled solid, so a ring is what remains visible of it around the smaller circle
// on top.
void ring(runtime::Shape& shape, runtime::Color fillColor) {
    shape.setShape(runtime::ShapeKind::Circle);
    shape.setFillStyle(runtime::FillStyle::Solid);
    shape.setFillColor(fillColor);
}

}  // namespace

Form2::Form2(runtime::Application& app) : Form(app, "Form2") {
    setCaption(title());
    setClientGeometry(1425, 810, 5745, 3630);
    setIcon(pictures::target);
    setEnabled(false);

    place({
        // control  container  left   top  width height
        {Frame2, nullptr, 3600, 2400, 2055, 1140},
        {txtwell, &Frame2, 120, 800, 1815, 255},
        {txtScore, &Frame2, 120, 240, 1815, 495},
        {Frame1, nullptr, 3600, 120, 2055, 1215},
        {Picture2, &Frame1, 120, 480, 540, 540},
        {Picture1, &Frame1, 1320, 480, 540, 540},
        {Label2, &Frame1, 1320, 240, 615, 255},
        {Label1, &Frame1, 120, 240, 735, 255},
        {Label3, nullptr, 120, 120, 3375, 3375},
        {player, nullptr, 5040, 1440, 495, 255},
        {goes, nullptr, 4440, 1440, 375, 255},
        {arrow, nullptr, kDartRest, 1800, 480, 480},
        {Shape1, nullptr, 1560, 1560, 495, 495},
        {Shape2, nullptr, 1440, 1440, 735, 735},
        {Shape3, nullptr, 840, 720, 1935, 2175},
        {Shape4, nullptr, 480, 720, 2655, 2175},
        {Shape5, nullptr, 240, 0, 3135, 3615},
        {Shape6, nullptr, 120, 120, 3375, 3375},
    });

    // Translators: the board's frame showing the points of the last dart and a comment.
    Frame2.setCaption(app.tr("Scoreboard"));
    constexpr runtime::Color kWhite = 0x00FFFFFF;
    constexpr runtime::Color kGreen = 0x0000FF00;
    scoreboardLabel(txtwell, kWhite);
    scoreboardLabel(txtScore, kGreen);
    txtScore.setFont({"Digital SF", 18, false});
    // Translators: the board's frame holding the Retrieve and Throw buttons.
    Frame1.setCaption(app.tr("Control Panel"));
    Picture2.setPicture(pictures::spanner);
    Picture1.setPicture(pictures::target);
    // Translators: above the target picture that throws a dart when clicked.
    Label2.setCaption(app.tr("Throw:"));
    // Translators: above the spanner picture that fetches the dart back for the next throw.
    Label1.setCaption(app.tr("Retrieve:"));
    Label3.setBackStyle(runtime::BackStyle::Transparent);
    player.setCaption("1");
    player.setVisible(false);
    goes.setCaption("0");
    goes.setVisible(false);
    arrow.setPicture(pictures::dart);
    ring(Shape1, runtime::kBlack);
    ring(Shape2, kTeal);
    ring(Shape3, kRed);
    ring(Shape4, kTeal);
    ring(Shape5, kRed);
    ring(Shape6, kTeal);

    Picture1.setAccessibleName(app.tr("Throw"));
    Picture2.setAccessibleName(app.tr("Retrieve"));
    Label3.setAccessibleName(app.tr("Dartboard"));
    // Translators: the screen reader's action on the dartboard that opens the about box.
    Label3.setAccessibleAction(app.tr("About"));
    // Translators: the screen reader's name of the box showing the last dart's points.
    txtScore.setAccessibleName(app.tr("Points"));
    // Translators: the screen reader's name of the box showing "Well Done!" or "Bad Luck!".
    txtwell.setAccessibleName(app.tr("Comment"));

    setFocusOrder({&Picture1, &Picture2});
}

}  // namespace velmora
