// The services the model asks of its platform, made with Qt: windows, message boxes, the screen.
#pragma once

#include <QApplication>

#include <functional>
#include <memory>
#include <unordered_map>

#include "runtime/services.h"
#include "runtime/types.h"

namespace runtime {
class Control;
}

namespace qt {

class FormWindow;

// Fonts, style and quitting as the forms expect them. Call once, after QApplication exists.
void setUpToolkit(QApplication& app);

// Makes the font files of a folder known to this program (on Windows, the faces that come
// beside it); returns the families they hold, none for a missing folder or a file that is no font.
QStringList addFontsIn(const QString& folder);

// Builds a FormWindow for each form that loads. A window that another client of the X server
// destroys is closed, as its close box closes it.
class QtWindowSystem : public runtime::WindowSystem {
public:
    // What ending the program does once every window is gone: by default, leave the event loop.
    explicit QtWindowSystem(std::function<void()> quit = [] { QCoreApplication::exit(0); });
    ~QtWindowSystem() override;
    QtWindowSystem(const QtWindowSystem&) = delete;
    QtWindowSystem& operator=(const QtWindowSystem&) = delete;
    void attach(runtime::Form& form) override;
    void detach(runtime::Form& form) override;
    void quit() override;
    // Through the active game window, or any one shown.
    void announce(std::string_view text) override;

    // The window of a loaded form and the widget of one of its controls, or nullptr.
    FormWindow* windowFor(const runtime::Form& form) const;
    QWidget* widgetFor(const runtime::Control& control) const;

private:
    class DestroyWatch;
    std::function<void()> quit_;
    std::unordered_map<const runtime::Form*, FormWindow*> windows_;
    bool facesTold_ = false;
    std::unique_ptr<DestroyWatch> destroyWatch_;
};

// The information sign of the message boxes, drawn for three densities.
extern const runtime::Picture kInformationSign;

// A QMessageBox with the information icon and one OK button, modal to every window. A box
// whose window another client of the X server destroys counts as answered: its OK.
class QtMessageBox : public runtime::MessageBox {
public:
    QtMessageBox();
    ~QtMessageBox() override;
    QtMessageBox(const QtMessageBox&) = delete;
    QtMessageBox& operator=(const QtMessageBox&) = delete;
    void show(std::string_view prompt, runtime::MsgBoxStyle style, std::string_view title) override;

private:
    class DestroyWatch;
    std::unique_ptr<DestroyWatch> watch_;
};

// The primary screen, in twips.
class QtScreen : public runtime::Screen {
public:
    int width() const override;
    int height() const override;
};

}  // namespace qt
