// The splash's layout table and properties.
#include "forms/kivrastart.h"

#include "forms/layout.h"
#include "forms/pictures.h"

namespace velmora {

KivraStart::KivraStart(runtime::Application& app) : Form(app, "KivraStart") {
    // Never shown: there is no title bar and no task-bar button.
    setCaption("Form2");
    setClientGeometry(1725, 2085, 6480, 3240);
    setBorderStyle(runtime::BorderStyle::None);
    setShowInTaskbar(false);
    setBackColor(runtime::kWindowBackground);

    place({
        // control  container  left top width height
        // One pixel taller than the window, whose bottom edge cuts it off.
        {Picture1, nullptr, 0, 0, 6480, 3255},
        {Shape1, &Picture1, 0, 0, 6465, 3230},
        {Timer1, nullptr, 0, 0, 0, 0},
    });

    Picture1.setAlign(runtime::Align::Top);
    // No border of its own: the logo and its frame fill the window.
    Picture1.setBorderStyle(runtime::BorderStyle::None);
    Picture1.setBackColor(runtime::kBlack);
    Picture1.setForeColor(runtime::kWindowText);
    Picture1.setPicture(pictures::logo);
    Shape1.setShape(runtime::ShapeKind::Rectangle);
    Shape1.setBorderWidth(4);
    Timer1.setInterval(1000);

    // What a screen reader says of the one thing on the splash.
    // Translators: the screen reader's name of the splash picture; Kivra is the maker's name.
    Picture1.setAccessibleName(app.tr("Kivra logo"));
}

}  // namespace velmora
