// The pictures as a screen of any density shows them: at 1x, 2x and 3x each as drawn for that
// density, one picture pixel to one device pixel, so that its edges are one device pixel sharp;
// between those densities the next denser drawing, scaled down smoothly.
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "forms/pictures.h"
#include "qt/qtruntime.h"
#include "rendered.h"
#include "runtime/geometry.h"
#include "runtime/input.h"

namespace velmora {
namespace {

using testing_support::drawingFor;
using testing_support::Rendered;
using testing_support::ScriptedRandom;
using testing_support::Unstarted;

// A picture on the screen: the window's image in device pixels, the picture's top left corner
// on it in logical pixels, and the part of the picture in view (nothing drawn over it), in
// logical pixels of the picture.
struct Shown {
    QImage screen;
    QPoint origin;
    runtime::Picture picture;
    QRect inView;
};

// Where a picture box draws its picture: inside its border, in its window.
QPoint insidePictureBox(const Rendered& r, const runtime::PictureBox& box) {
    const int border = runtime::borderPixels(box);
    QWidget& widget = r.widget(box);
    return widget.mapTo(widget.window(), QPoint(border, border));
}

Shown throwPicture() {
    const Rendered r;
    return {Rendered::shot(r.window(r.form2)), insidePictureBox(r, r.form2.Picture1),
            pictures::target, QRect(0, 0, 32, 32)};
}

// The board after Ann's first throw.
void throwOnce(Rendered& r) {
    runtime::input::type(r.form1.Text1, "Ann");
    runtime::input::click(r.form1.Command2);
    r.random.values = {ScriptedRandom::forDraw(7, 20)};
    runtime::input::click(r.form2.Picture1);
    QApplication::processEvents();
}

Shown retrievePicture() {
    Rendered r;
    throwOnce(r);
    return {Rendered::shot(r.window(r.form2)), insidePictureBox(r, r.form2.Picture2),
            pictures::spanner, QRect(0, 0, 32, 32)};
}

Shown dartOnTheBoard() {
    Rendered r;
    throwOnce(r);
    return {Rendered::shot(r.window(r.form2)), r.widget(r.form2.arrow).pos(), pictures::dart,
            QRect(0, 0, 32, 32)};
}

Shown splashLogo() {
    Unstarted game;
    game.program.start();
    QApplication::processEvents();
    QWidget& splash = *game.windows.windowFor(game.program.kivraStart);
    // Less the splash's frame, a 4-pixel line drawn over the logo's edges.
    return {Rendered::shot(splash), QPoint(0, 0), pictures::logo, QRect(4, 4, 423, 207)};
}

Shown informationSign() {
    Shown shown{{}, QPoint(0, 0), qt::kInformationSign, QRect(0, 0, 32, 32)};
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) shown.screen = Rendered::shot(*label);
        }
        box->accept();
    });
    qt::QtMessageBox().show("Ann is the winner!", runtime::MsgBoxStyle::Information,
                            "VelMora Winner");
    return shown;
}

struct Case {
    const char* name;
    std::function<Shown()> show;
};

const Case kCases[] = {
    {"TheThrowTarget", throwPicture},        {"TheRetrieveSpanner", retrievePicture},
    {"TheDartOnTheBoard", dartOnTheBoard},   {"TheSplashLogo", splashLogo},
    {"TheInformationSign", informationSign},
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

struct ShownPicture : ::testing::TestWithParam<Case> {};

// The device pixels of the picture in view that differ from what the screen should show there.
int differences(const Shown& shown, const QImage& expected, double ratio, int tolerance = 0) {
    const QRect area(qRound(shown.inView.x() * ratio), qRound(shown.inView.y() * ratio),
                     qRound(shown.inView.width() * ratio), qRound(shown.inView.height() * ratio));
    const QPoint origin(qRound(shown.origin.x() * ratio), qRound(shown.origin.y() * ratio));
    int differ = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor want = expected.pixelColor(x, y);
            if (want.alpha() != 255) continue;
            const QColor got = shown.screen.pixelColor(origin.x() + x, origin.y() + y);
            differ += std::abs(got.red() - want.red()) > tolerance ||
                      std::abs(got.green() - want.green()) > tolerance ||
                      std::abs(got.blue() - want.blue()) > tolerance;
        }
    }
    return differ;
}

// Aligned blocks of ratio x ratio device pixels, each the place of one pixel of the 1x picture,
// that show more than one colour, among those in view where the drawing is opaque. The 1x
// picture with each pixel repeated shows none.
int splitBlocks(const Shown& shown, const QImage& drawing, int ratio) {
    const QRect area(shown.inView.topLeft() * ratio, shown.inView.size() * ratio);
    const QPoint origin = shown.origin * ratio;
    int split = 0;
    for (int y = area.top(); y + ratio <= area.bottom() + 1; y += ratio) {
        for (int x = area.left(); x + ratio <= area.right() + 1; x += ratio) {
            const QRgb first = shown.screen.pixel(origin.x() + x, origin.y() + y);
            bool opaque = true;
            bool one = true;
            for (int j = 0; j < ratio; ++j) {
                for (int i = 0; i < ratio; ++i) {
                    opaque = opaque && qAlpha(drawing.pixel(x + i, y + j)) != 0;
                    one =
                        one && shown.screen.pixel(origin.x() + x + i, origin.y() + y + j) == first;
                }
            }
            split += opaque && !one;
        }
    }
    return split;
}

TEST_P(ShownPicture, IsDrawnForTheScreensDensity) {
    const Shown shown = GetParam().show();
    ASSERT_FALSE(shown.screen.isNull());
    const double ratio = shown.screen.devicePixelRatio();
    ASSERT_EQ(ratio, qApp->devicePixelRatio());
    if (ratio == std::floor(ratio) && ratio <= 3) {
        // One picture pixel to one device pixel: the drawing for this density, as it is.
        const QImage drawing = drawingFor(shown.picture, ratio);
        EXPECT_EQ(differences(shown, drawing, ratio), 0);
        // Its edges one device pixel sharp, not one pixel of the 1x picture.
        if (ratio > 1) {
            EXPECT_GT(splitBlocks(shown, drawing, static_cast<int>(ratio)), 0);
        }
    } else {
        // Between densities, the next denser drawing scaled down smoothly (to within rounding),
        // which a coarser one scaled up is not.
        const double denser = std::ceil(ratio);
        const QImage drawing = drawingFor(shown.picture, denser);
        const QSize size(qRound(drawing.width() / denser * ratio),
                         qRound(drawing.height() / denser * ratio));
        const auto scaled = [&](const QImage& image) {
            return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        };
        EXPECT_EQ(differences(shown, scaled(drawing), ratio, 3), 0);
        EXPECT_GT(
            differences(shown, scaled(drawingFor(shown.picture, std::floor(ratio))), ratio, 3), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ShownPicture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) {
                             return std::string(row.param.name);
                         });

TEST(WindowIcon, OffersTheWindowSystemEveryDrawing) {
    const Rendered r;
    const QList<QSize> sizes = r.window(r.form2).windowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(96, 96)})
        EXPECT_TRUE(sizes.contains(size)) << size.width();
}

}  // namespace
}  // namespace velmora
