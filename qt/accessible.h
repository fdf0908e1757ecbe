// How the windows present themselves to assistive technology, through Qt's accessibility
// bridge (AT-SPI on Linux): what the plain widgets would not say about the game's controls.
#pragma once

#include <QtGlobal>

// Whether announce() sends Qt's announcement event (Qt 6.8 and later), which the platform's
// bridge hands on as what a screen reader speaks at once: UI Automation's notification on
// Windows, AT-SPI's announcement on Linux.
#define VELMORA_ANNOUNCEMENT_EVENT (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0))

class QLabel;
class QString;
class QWidget;

namespace qt::accessible {

// - A window is a frame named by its title; a frame is a panel named by its caption.
// - A container presents its controls in reading order (by rows, then left to right), leaving
//   out what a player never reads or acts on: hidden controls, shapes and images. The rings
//   and the dart lie under the board's label, which stands for them as one graphic.
// - A picture box that answers a click is a push button whose Press takes the same road as a
//   mouse click; any other is a graphic.
// - A label offers its caption as text and keeps its accessible name, if it has one; a
//   transparent label without a caption is a graphic of what lies beneath it. A label whose
//   double click has an accessible action name offers the double click under that name.
// - Press and the double-click action are offered only while the control takes input, and
//   run from the event loop, as a mouse click does, so a handler's message box never holds
//   up the assistive technology's call.
//
// - A text box is a line edit as Qt presents one, but gives the attributes of its text as one
//   run over the whole text: Qt's own gives one-character runs, and Orca builds the line it
//   speaks from them ("3" for a score of 35).
//
// Check boxes and command buttons keep Qt's own interfaces.

// Has Qt ask this layer for the interfaces of the windows and their controls. Once, before
// the first window is built.
void install();

// Has a form's window presented as a window of the controls it holds. Once, as it is made,
// before its controls are.
void presentAsWindow(QWidget& window);

// A label's caption was `before` and has been rewritten: a screen reader following it hears
// the new text. Nothing is said of a label that is not on screen.
void captionChanged(QLabel& label, const QString& before);

// A control was shown or hidden: it joins or leaves what its container presents. Nothing is
// said while its window is not on screen.
void presenceChanged(QWidget& widget, bool shown);

// Says a line to a screen reader's user at once, without a key from them, after whatever the
// focus had it say: Qt's announcement event from the window, or, with a Qt without one, a
// notification of the window that appears with the text, as Orca speaks it ("notification
// <text>"), drawn nowhere and not among the window's children a screen reader walks.
void announce(QWidget& window, const QString& text);

}  // namespace qt::accessible
