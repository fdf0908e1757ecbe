// A disabled control looks disabled: its caption, or a dart box's tick, is drawn well towards
// the background, as far at least as Fusion's own palette greys it (the palette the game shows
// on Linux). On Qt's Windows platform the palette is the system's: there, too.
//
// The mark is what changes on screen when it is taken away (the caption emptied, the box
// unchecked), as the texts' tests find a text's ink. Its greyness is how far its darkest pixel
// lies from the same mark drawn enabled towards what lies behind it: 0 as dark as when enabled,
// 1 gone into the background.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rendered.h"
#include "runtime/input.h"

namespace velmora {
namespace {

using testing_support::Rendered;

struct Mark {
    std::string name;
    std::function<runtime::Control&(Rendered&)> control;
    std::function<void(Rendered&)> setUp;      // what disables it; none: disabled as laid out
    std::function<void(QWidget&, bool)> show;  // shows the mark, or takes it away
};

void PrintTo(const Mark& row, std::ostream* os) {
    *os << row.name;
}

struct Ink {
    int darkest;  // the lightness of the mark's darkest pixel
    int behind;   // the lightness of what that pixel covers
};

// The mark's darkest pixel as its window shows it, in device pixels.
std::optional<Ink> ink(QWidget& widget, QWidget& window, const Mark& row) {
    QApplication::processEvents();
    const QImage shown = Rendered::shot(window);
    row.show(widget, false);
    const QImage bare = Rendered::shot(window);
    row.show(widget, true);
    const qreal ratio = shown.devicePixelRatio();
    const QRect area(QPointF(widget.mapTo(&window, QPoint()) * ratio).toPoint(),
                     (QSizeF(widget.size()) * ratio).toSize());
    std::optional<Ink> found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shown.pixel(x, y) == bare.pixel(x, y)) continue;
            const int lightness = shown.pixelColor(x, y).lightness();
            if (!found || lightness < found->darkest)
                found = Ink{lightness, bare.pixelColor(x, y).lightness()};
        }
    }
    return found;
}

struct Greyness {
    double share;  // 0 as dark as enabled, 1 the background's
    Ink disabled;
    Ink enabled;
};

// The mark disabled, then enabled (the widget and its window), in the palette the window has;
// nothing where the mark is not drawn.
std::optional<Greyness> greyness(QWidget& widget, QWidget& window, const Mark& row) {
    const bool widgetOff = widget.testAttribute(Qt::WA_ForceDisabled);
    const bool windowOff = window.testAttribute(Qt::WA_ForceDisabled);
    const std::optional<Ink> disabled = ink(widget, window, row);
    widget.setEnabled(true);
    window.setEnabled(true);
    const std::optional<Ink> enabled = ink(widget, window, row);
    widget.setEnabled(!widgetOff);
    window.setEnabled(!windowOff);
    if (!disabled || !enabled || disabled->behind == enabled->darkest) return std::nullopt;
    return Greyness{
        double(disabled->darkest - enabled->darkest) / (disabled->behind - enabled->darkest),
        *disabled, *enabled};
}

testing::Message described(const char* palette, const Greyness& g) {
    return testing::Message() << palette << ": darkest " << g.disabled.darkest << " on "
                              << g.disabled.behind << ", enabled " << g.enabled.darkest
                              << ", greyness " << g.share;
}

struct Disabled : ::testing::TestWithParam<Mark> {};

TEST_P(Disabled, IsGreyedAsFarAsFusionsOwnPaletteGreysIt) {
    const Mark& row = GetParam();
    Rendered r;
    if (row.setUp) row.setUp(r);
    QWidget& widget = r.widget(row.control(r));
    QWidget& window = r.window(row.control(r).form());
    ASSERT_FALSE(widget.isEnabled());
    const std::optional<Greyness> shown = greyness(widget, window, row);
    ASSERT_TRUE(shown) << "the mark is not drawn";
    SCOPED_TRACE(described("as shown", *shown));
    window.setPalette(window.style()->standardPalette());
    const std::optional<Greyness> fusion = greyness(widget, window, row);
    ASSERT_TRUE(fusion) << "the mark is not drawn in Fusion's own palette";
    SCOPED_TRACE(described("Fusion's own palette", *fusion));
    ASSERT_GT(fusion->share, 0.5) << "not even Fusion's own palette greys it: the mark is another";
    // A level or two of rounding, and a background a shade lighter or darker.
    EXPECT_GE(shown->share, fusion->share - 0.05) << "the disabled mark is darker than Fusion's";
}

std::function<void(QWidget&, bool)> caption() {
    return [text = std::make_shared<QString>()](QWidget& w, bool show) {
        const auto set = [&w](const QString& s) {
            if (auto* label = qobject_cast<QLabel*>(&w)) label->setText(s);
            if (auto* button = qobject_cast<QAbstractButton*>(&w)) button->setText(s);
            if (auto* frame = qobject_cast<QGroupBox*>(&w)) frame->setTitle(s);
        };
        if (!show) {
            if (auto* label = qobject_cast<QLabel*>(&w)) *text = label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(&w)) *text = button->text();
            if (auto* frame = qobject_cast<QGroupBox*>(&w)) *text = frame->title();
        }
        set(show ? *text : QString());
    };
}

void tick(QWidget& w, bool show) {
    static_cast<QCheckBox&>(w).setChecked(show);
}

const Mark kMarks[] = {
    // The dart boxes: disabled and checked from the start.
    {"Form1_Check1_Tick", [](Rendered& r) -> runtime::Control& { return r.form1.Check1; }, nullptr,
     tick},
    // Start, once pressed.
    {"Form1_Command2_Start", [](Rendered& r) -> runtime::Control& { return r.form1.Command2; },
     [](Rendered& r) { runtime::input::click(r.form1.Command2); }, caption()},
    // The board's window before Start.
    {"Form2_Label1_Retrieve", [](Rendered& r) -> runtime::Control& { return r.form2.Label1; },
     nullptr, caption()},
    {"Form2_Frame1_ControlPanel", [](Rendered& r) -> runtime::Control& { return r.form2.Frame1; },
     nullptr, caption()},
};

INSTANTIATE_TEST_SUITE_P(Windows, Disabled, ::testing::ValuesIn(kMarks),
                         [](const ::testing::TestParamInfo<Mark>& row) { return row.param.name; });

}  // namespace
}  // namespace velmora
