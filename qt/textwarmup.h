#pragma once

#include <QFont>
#include <QObject>
#include <QString>

#include <vector>

namespace forms {
class Form;
}

namespace forms::qt {

// The text machinery (fontconfig and its configuration, FreeType, HarfBuzz) and the faces of
// forms still to come, loaded while a first window waits: the first text a window shows costs
// some 46 M instructions, and a new face several more. It runs once a watched window has
// painted, so that window's first frame is not delayed, and only once.
class TextWarmUp : public QObject {
public:
    // The fonts the form's controls show their texts in, with those texts.
    void add(const Form& form);
    // Warms up after the window's first paint, unless that is done already.
    void watch(QWidget& window);
    bool pending() const { return !samples_.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sample(const QFont& font, const QString& text);
    void run();

    struct Sample {
        QFont font;
        QString text;
    };
    std::vector<Sample> samples_;
    bool scheduled_ = false;
};

}  // namespace forms::qt
