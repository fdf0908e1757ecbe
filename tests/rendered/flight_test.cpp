// The dart's flight on screen: nothing of it is painted until the throw returns, and then the
// dart rests on the bull, also inside the winner's box.
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "forms/pictures.h"
#include "rendered.h"
#include "runtime/input.h"

namespace velmora {
namespace {

using testing_support::drawingFor;
using testing_support::EventCounter;
using testing_support::Rendered;
using testing_support::ScriptedRandom;

// The board's centre and the dart's point on it, in logical pixels of the window's inside.
constexpr double kCentre = (120 + 3375 / 2.0) / 15;

bool pointOnTheBull(QPoint dartOrigin) {
    return std::hypot(dartOrigin.x() + 1.5 - kCentre, dartOrigin.y() + 1.5 - kCentre) <= 1.0;
}

// The opaque pixels of the dart's picture, as drawn for the screen's density, that the image
// does not show at the origin (in logical pixels).
int misses(const QImage& image, QPoint origin) {
    const double ratio = image.devicePixelRatio();
    return testing_support::misses(image, origin * ratio, drawingFor(pictures::dart, ratio));
}

struct Flight : ::testing::Test, Rendered {
    void SetUp() override {
        runtime::input::type(form1.Text1, "Ann");
        ASSERT_TRUE(runtime::input::click(form1.Command2));
        QApplication::processEvents();
    }
};

TEST_F(Flight, NothingOfTheFlightPaintsAndTheDartRestsOnTheBullWhenTheThrowReturns) {
    const EventCounter paints(window(form2), QEvent::Paint);
    QTest::mouseClick(&widget(form2.Picture1), Qt::LeftButton);
    ASSERT_EQ(form2.arrow.left(), 1780.0f);
    EXPECT_EQ(paints.count, 0);
    EXPECT_TRUE(pointOnTheBull(widget(form2.arrow).pos())) << widget(form2.arrow).pos().x();
    const QImage shown = shot(window(form2));
    EXPECT_EQ(misses(shown, widget(form2.arrow).pos()), 0);
}

TEST_F(Flight, TheWinnersBoxShowsTheDartOnTheBoard) {
    // The target is 10 (the generator's first value drew it); 20 points reach it.
    ASSERT_EQ(form1.Text3.text(), "10");
    random.values = {ScriptedRandom::forDraw(20, 20)};
    QPoint shownAt;
    QImage shown;
    messages.onShow = [&](const auto& /*box*/) {
        // What a box's own event loop paints while it waits for OK, inside the throw.
        QApplication::processEvents();
        shownAt = widget(form2.arrow).pos();
        shown = shot(window(form2));
    };
    QTest::mouseClick(&widget(form2.Picture1), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_TRUE(pointOnTheBull(shownAt)) << shownAt.x() << "," << shownAt.y();
    EXPECT_EQ(misses(shown, shownAt), 0);
}

}  // namespace
}  // namespace velmora
