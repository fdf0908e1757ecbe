// What the board window shows: the rings, the dart and the scoreboard, probed pixel by pixel.
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "forms/pictures.h"
#include "rendered.h"
#include "runtime/input.h"

namespace velmora {
namespace {

using testing_support::drawingFor;
using testing_support::Rendered;
using testing_support::ScriptedRandom;

const QColor kTeal(0, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// The board's centre, in logical pixels of the window's inside.
constexpr double kCentre = (120 + 3375 / 2.0) / 15;

struct Board : ::testing::Test, Rendered {
    QImage board() { return shot(window(form2)); }
    void start() {
        runtime::input::type(form1.Text1, "Ann");
        ASSERT_TRUE(runtime::input::click(form1.Command2));
    }
};

TEST_F(Board, TheWindowsSitWhereTheLayoutPutsThem) {
    EXPECT_EQ(window(form2).geometry(), QRect(95, 54, 383, 242));
    EXPECT_EQ(window(form1).geometry(), QRect(95, 327, 383, 104));
    EXPECT_EQ(window(form2).windowTitle(), "Kivra VelMora");
    EXPECT_EQ(window(form1).windowTitle(), "Kivra VelMora Status Card");
    EXPECT_FALSE(window(form1).windowIcon().isNull());
}

TEST_F(Board, EachRingShowsItsColourAtTheMiddleOfItsBand) {
    const QImage image = board();
    struct Band {
        double radius;  // middle of the band, in pixels from the centre
        QColor color;
    };
    // Radii of the circles: 112.5, 104.5, 72.5, 64.5, 24.5, 16.5 pixels.
    for (const Band& band :
         {Band{108.5, kTeal}, Band{88.5, kRed}, Band{68.5, kTeal}, Band{44.5, kRed},
          Band{20.5, kTeal}, Band{8, kBlack}, Band{0, kBlack}}) {
        for (const auto& [dx, dy] :
             {std::pair{-1.0, 0.0}, {1.0, 0.0}, {0.0, -1.0}, {0.0, 1.0}, {-M_SQRT1_2, M_SQRT1_2}}) {
            SCOPED_TRACE(testing::Message()
                         << "radius " << band.radius << " direction " << dx << "," << dy);
            EXPECT_EQ(at(image, kCentre + dx * band.radius, kCentre + dy * band.radius),
                      band.color);
        }
    }
}

TEST_F(Board, TheRingsAreOutlinedInTheWindowTextColour) {
    const QImage image = board();
    // Just inside the outer edge of the teal band, on the left and at the top.
    EXPECT_LT(at(image, kCentre - 112.0, kCentre).lightness(), 60);
    EXPECT_LT(at(image, kCentre, kCentre - 112.0).lightness(), 60);
    // Outside the board: the window's own background.
    EXPECT_EQ(at(image, 3, 3), window(form2).palette().color(QPalette::Window));
}

TEST_F(Board, TheDartRestsOutOfSight) {
    const QImage image = board();
    const QColor background = window(form2).palette().color(QPalette::Window);
    // Between the board and the frames, where the dart's path runs, only the background shows.
    for (int x = 236; x < 383; x += 3) {
        for (int y = 121; y < 155; y += 3) {
            if (x >= 240 && x < 374) continue;  // the frames' own area above and below
            ASSERT_EQ(at(image, x, y), background) << x << "," << y;
        }
    }
    EXPECT_GE(widget(form2.arrow).x(), 383);
}

TEST_F(Board, AThrowPaintsTheDartWithItsPointOnTheBull) {
    start();
    random.values = {ScriptedRandom::forDraw(20, 20)};
    QTest::mouseClick(&widget(form2.Picture1), Qt::LeftButton);
    ASSERT_EQ(form2.arrow.left(), 1780.0f);
    const QImage image = board();
    // The dart as drawn for the screen's density, one pixel to a device pixel.
    const double ratio = image.devicePixelRatio();
    const QImage dart = drawingFor(pictures::dart, ratio);
    const QPoint origin = widget(form2.arrow).pos();
    // The point, pixel (1, 1) of the picture, lies within one pixel of the board's centre.
    EXPECT_LE(std::hypot(origin.x() + 1.5 - kCentre, origin.y() + 1.5 - kCentre), 1.0);
    int opaque = 0;
    for (int y = 0; y < dart.height(); ++y) {
        for (int x = 0; x < dart.width(); ++x) {
            const QColor pixel = dart.pixelColor(x, y);
            if (pixel.alpha() == 0) continue;
            ++opaque;
            ASSERT_EQ(
                image.pixelColor(qRound(origin.x() * ratio) + x, qRound(origin.y() * ratio) + y),
                pixel.toRgb())
                << x << "," << y;
        }
    }
    EXPECT_GT(opaque, 60);
}

TEST_F(Board, TheScoreboardIsGreenAndWhiteOnBlack) {
    start();
    random.values = {ScriptedRandom::forDraw(20, 20)};
    QTest::mouseClick(&widget(form2.Picture1), Qt::LeftButton);
    ASSERT_EQ(form2.txtScore.caption(), "20");
    ASSERT_EQ(form2.txtwell.caption(), "Well Done!");
    struct Expect {
        runtime::Label* label;
        QColor ink;
    };
    for (const Expect& e :
         {Expect{&form2.txtScore, QColor(0, 255, 0)}, Expect{&form2.txtwell, Qt::white}}) {
        SCOPED_TRACE(e.label->name());
        const QImage image = shot(widget(*e.label));
        int ink = 0;
        int black = 0;
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 2; x < image.width() - 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                black += c == kBlack;
                // Text is smoothed at its edges: count the pixels close to the ink.
                ink += std::abs(c.red() - e.ink.red()) < 40 &&
                       std::abs(c.green() - e.ink.green()) < 40 &&
                       std::abs(c.blue() - e.ink.blue()) < 40;
            }
        }
        EXPECT_GT(black, image.width() * image.height() / 2);
        EXPECT_GT(ink, 10);
    }
}

TEST_F(Board, TheHiddenLabelsAreNeverShown) {
    start();
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(&widget(form2.Picture1), Qt::LeftButton);
        QTest::mouseClick(&widget(form2.Picture2), Qt::LeftButton);
    }
    EXPECT_FALSE(widget(form2.player).isVisible());
    EXPECT_FALSE(widget(form2.goes).isVisible());
}

TEST_F(Board, AWiderWindowLeavesEveryControlInPlace) {
    window(form2).resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(widget(form2.arrow).pos(), QPoint(387, 120));  // at 5800, 1800 twips
    EXPECT_EQ(widget(form2.Frame1).pos(), QPoint(240, 8));
    const QImage image = board();
    const double ratio = image.devicePixelRatio();
    const QImage dart = drawingFor(pictures::dart, ratio);
    const int inside = static_cast<int>(10.5 * ratio);
    EXPECT_EQ(at(image, 387 + 10.5, 120 + 10.5), dart.pixelColor(inside, inside).toRgb());
}

}  // namespace
}  // namespace velmora
