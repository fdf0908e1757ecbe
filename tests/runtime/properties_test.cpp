// Every property write either reaches the view that shows it, or, for the few that make up
// the kind of window, is refused once the form is loaded.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/controls.h"
#include "tests/support/headless.h"

namespace runtime {
namespace {

using testing_support::FakeApp;
using testing_support::WithScriptedRandom;

// The picture and icon rows share this one array, so a repeated write passes the same pointer
// again.
const char* const kOnePixel[] = {"1 1 1 1", "a c #FF0000", "a"};

// One form with a target for each row of the tables below, reached by member pointer or directly
// in a lambda.
class EveryKind : public Form {
public:
    explicit EveryKind(Application& app) : Form(app, "EveryKind") {}
    Frame frame{*this, "frame"};
    Label label{*this, "label"};
    TextBox box{*this, "box"};
    CheckBox check{*this, "check"};
    CommandButton button{*this, "button"};
    PictureBox picture{*this, "picture"};
    Image image{*this, "image"};
    Shape shape{*this, "shape"};
    Timer timer{*this, "timer"};
};

// Plays both view roles and logs them into one list, so a test reads the result the same way
// whether the row writes to a control or to the form.
class RecordingView : public ControlView, public FormView {
public:
    void propertyChanged(Property property) override { told.push_back(property); }
    void formChanged(Property property) override { told.push_back(property); }
    Margins frameMargins() const override { return {}; }
    std::vector<Property> told;
};

// One setter call and the property its view must be told of. The value written has to differ from
// the one the loaded form starts with, or the first write would count as equal and tell the view
// nothing.
struct Write {
    const char* name;
    std::function<Control&(EveryKind&)> control;  // nullptr: the form itself
    std::function<void(EveryKind&)> write;
    Property expected;
};

// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const Write& row, std::ostream* os) {
    *os << row.name;
}

template <class Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
    // GoogleTest does not accept a dot in a parameter name, so "Frame.Caption" becomes
    // "FrameCaption". Names must stay distinct within a table once the dots are gone.
    std::string name = row.param.name;
    std::erase(name, '.');
    return name;
}

struct Properties : ::testing::TestWithParam<Write>, WithScriptedRandom, FakeApp {
    // The form is loaded before a view is set, so nothing told during loading reaches the list.
    Properties() : FakeApp(random) { app.load(form); }
    // `view` is declared after `form` and so is destroyed before it. Clearing the pointers here
    // keeps the form and its controls from holding a dead view while they are torn down. All
    // controls are cleared, as the fixture does not remember which one was watched.
    ~Properties() override {
        for (Control* c : form.controls()) c->setView(nullptr);
        form.setView(nullptr);
    }
    // The view of the row's control, or of the form.
    RecordingView& watch(const Write& row) {
        // A `std::function` made from nullptr tests as false, which marks the rows that write to
        // the form.
        if (row.control)
            row.control(form).setView(&view);
        else
            form.setView(&view);
        return view;
    }
    EveryKind form{app};
    RecordingView view;
};

TEST_P(Properties, AWriteTellsTheViewOnceAndAnEqualOneNotAtAll) {
    const Write& row = GetParam();
    RecordingView& seen = watch(row);
    row.write(form);
    // Comparing the whole list catches a missing call, a second call and a wrong property alike.
    EXPECT_EQ(seen.told, std::vector<Property>{row.expected});
    // Without this, the first write's entry would hide whether the equal write told the view
    // anything.
    seen.told.clear();
    row.write(form);
    EXPECT_TRUE(seen.told.empty());
}

// Turns a member pointer such as `&EveryKind::frame` into a function that finds that control in
// whichever form the test has built, since the table exists before the forms do.
template <class C>
std::function<Control&(EveryKind&)> of(C EveryKind::*member) {
    // The return type must be spelled out: a deduced one would be a copy of the control, not a
    // reference to it.
    return [member](EveryKind& f) -> Control& { return f.*member; };
}

// Each lambda runs twice on the same form, so it must write a fixed value and not toggle one. The
// values are picked against the state after loading: `Form.Visible` writes true because loading
// leaves the form hidden, while `Control.Visible` writes false.
const Write kWrites[] = {
    {"Frame.Caption", of(&EveryKind::frame), [](EveryKind& f) { f.frame.setCaption("Status"); },
     Property::Caption},
    {"Label.Caption", of(&EveryKind::label), [](EveryKind& f) { f.label.setCaption("x"); },
     Property::Caption},
    {"Label.Alignment", of(&EveryKind::label),
     [](EveryKind& f) { f.label.setAlignment(Alignment::Center); }, Property::Alignment},
    {"Label.BorderStyle", of(&EveryKind::label),
     [](EveryKind& f) { f.label.setBorderStyle(BorderStyle::FixedSingle); }, Property::BorderStyle},
    {"Label.BackStyle", of(&EveryKind::label),
     [](EveryKind& f) { f.label.setBackStyle(BackStyle::Transparent); }, Property::BackStyle},
    {"Label.BackColor", of(&EveryKind::label), [](EveryKind& f) { f.label.setBackColor(kBlack); },
     Property::BackColor},
    {"Label.ForeColor", of(&EveryKind::label),
     [](EveryKind& f) { f.label.setForeColor(0x0000FF00); }, Property::ForeColor},
    {"Label.Font", of(&EveryKind::label),
     [](EveryKind& f) {
         f.label.setFont({"Digital SF", 18, false});
     },
     Property::Font},
    {"Label.AccessibleAction", of(&EveryKind::label),
     [](EveryKind& f) { f.label.setAccessibleAction("About"); }, Property::AccessibleAction},
    {"TextBox.Text", of(&EveryKind::box), [](EveryKind& f) { f.box.setText("0"); }, Property::Text},
    {"TextBox.MaxLength", of(&EveryKind::box), [](EveryKind& f) { f.box.setMaxLength(8); },
     Property::MaxLength},
    {"TextBox.Locked", of(&EveryKind::box), [](EveryKind& f) { f.box.setLocked(true); },
     Property::Locked},
    {"CheckBox.Caption", of(&EveryKind::check), [](EveryKind& f) { f.check.setCaption("Check1"); },
     Property::Caption},
    {"CheckBox.Value", of(&EveryKind::check),
     [](EveryKind& f) { f.check.setValue(CheckValue::Checked); }, Property::Value},
    {"CommandButton.Caption", of(&EveryKind::button),
     [](EveryKind& f) { f.button.setCaption("E&xit"); }, Property::Caption},
    {"PictureBox.Picture", of(&EveryKind::picture),
     [](EveryKind& f) {
         f.picture.setPicture({kOnePixel, nullptr});
     },
     Property::Picture},
    {"PictureBox.Align", of(&EveryKind::picture),
     [](EveryKind& f) { f.picture.setAlign(Align::Top); }, Property::Align},
    {"PictureBox.BorderStyle", of(&EveryKind::picture),
     [](EveryKind& f) { f.picture.setBorderStyle(BorderStyle::None); }, Property::BorderStyle},
    {"PictureBox.BackColor", of(&EveryKind::picture),
     [](EveryKind& f) { f.picture.setBackColor(kBlack); }, Property::BackColor},
    {"PictureBox.ForeColor", of(&EveryKind::picture),
     [](EveryKind& f) { f.picture.setForeColor(kWindowText); }, Property::ForeColor},
    {"Image.Picture", of(&EveryKind::image),
     [](EveryKind& f) {
         f.image.setPicture({kOnePixel, nullptr});
     },
     Property::Picture},
    {"Image.Left", of(&EveryKind::image), [](EveryKind& f) { f.image.setLeft(1780); },
     Property::Left},
    {"Image.Top", of(&EveryKind::image), [](EveryKind& f) { f.image.setTop(1800); }, Property::Top},
    {"Shape.Shape", of(&EveryKind::shape),
     [](EveryKind& f) { f.shape.setShape(ShapeKind::Circle); }, Property::Shape},
    {"Shape.FillStyle", of(&EveryKind::shape),
     [](EveryKind& f) { f.shape.setFillStyle(FillStyle::Solid); }, Property::FillStyle},
    {"Shape.FillColor", of(&EveryKind::shape),
     [](EveryKind& f) { f.shape.setFillColor(0x000000FF); }, Property::FillColor},
    {"Shape.BorderWidth", of(&EveryKind::shape), [](EveryKind& f) { f.shape.setBorderWidth(4); },
     Property::BorderWidth},
    {"Shape.BorderColor", of(&EveryKind::shape),
     [](EveryKind& f) { f.shape.setBorderColor(kBlack); }, Property::BorderColor},
    {"Timer.Interval", of(&EveryKind::timer), [](EveryKind& f) { f.timer.setInterval(1000); },
     Property::Interval},
    {"Control.Visible", of(&EveryKind::button), [](EveryKind& f) { f.button.setVisible(false); },
     Property::Visible},
    {"Control.Enabled", of(&EveryKind::check), [](EveryKind& f) { f.check.setEnabled(false); },
     Property::Enabled},
    {"Control.AccessibleName", of(&EveryKind::picture),
     [](EveryKind& f) { f.picture.setAccessibleName("Throw"); }, Property::AccessibleName},
    {"Control.place", of(&EveryKind::label),
     [](EveryKind& f) { f.label.place(nullptr, 120, 240, 975, 255); }, Property::Geometry},
    {"Form.Caption", nullptr, [](EveryKind& f) { f.setCaption("Kivra VelMora"); },
     Property::Caption},
    {"Form.BackColor", nullptr, [](EveryKind& f) { f.setBackColor(kWindowBackground); },
     Property::BackColor},
    {"Form.Icon", nullptr,
     [](EveryKind& f) {
         f.setIcon({kOnePixel, nullptr});
     },
     Property::Icon},
    {"Form.Visible", nullptr, [](EveryKind& f) { f.setVisible(true); }, Property::Visible},
    {"Form.Enabled", nullptr, [](EveryKind& f) { f.setEnabled(false); }, Property::Enabled},
    {"Form.Left", nullptr, [](EveryKind& f) { f.setLeft(1425); }, Property::Left},
    {"Form.Top", nullptr, [](EveryKind& f) { f.setTop(810); }, Property::Top},
};

// The last argument names each test after its row, so a failure shows which setter broke and one
// row can be run with a filter.
INSTANTIATE_TEST_SUITE_P(EverySetter, Properties, ::testing::ValuesIn(kWrites), rowName<Write>);

// A property a view can be told of has a row above: a new one cannot go untested.
TEST(EverySetter, EveryPropertyHasARow) {
    std::set<Property> told;
    // The set folds rows that share a property: five rows expect Caption and leave one entry.
    for (const Write& row : kWrites) told.insert(row.expected);
    // The cast relies on the Property values running from 0 to kPropertyCount - 1 without gaps. A
    // property added there without a row fails here by its number.
    for (int p = 0; p < kPropertyCount; ++p)
        EXPECT_TRUE(told.contains(static_cast<Property>(p))) << "no row for property " << p;
}

// The controls a picture box holds are placed inside its border: they move when it changes.
TEST(PictureBoxBorder, MovesTheControlsItHolds) {
    // Declared before the application that refers to it, and so destroyed after it.
    WithScriptedRandom random;
    FakeApp fake(random.random);
    EveryKind form{fake.app};
    // Has to come before the load, as a loaded control refuses a new container.
    form.image.place(&form.picture, 0, 0, 480, 480);
    fake.app.load(form);
    RecordingView view;
    // Set only after loading, so the list holds nothing but the effect of the border change.
    form.image.setView(&view);
    form.picture.setBorderStyle(BorderStyle::None);
    // The image's own coordinates were not written, yet its view must hear Geometry, because the
    // origin it is placed from has moved.
    EXPECT_EQ(view.told, std::vector<Property>{Property::Geometry});
    // The local view dies before the form, so it is taken off first.
    form.image.setView(nullptr);
}

// The properties that make the kind of window, and the container of a control, are read
// once when the window is built.
struct Refused {
    // There is no expected property here: what counts is whether the write throws.
    const char* name;
    std::function<void(EveryKind&)> write;
};

void PrintTo(const Refused& row, std::ostream* os) {
    *os << row.name;
}

// Leaves the form unloaded, unlike Properties, because the test needs the moment before loading as
// well.
struct LayoutOnly : ::testing::TestWithParam<Refused>, WithScriptedRandom, FakeApp {
    LayoutOnly() : FakeApp(random) {}
    EveryKind form{app};
};

TEST_P(LayoutOnly, IsTakenBeforeLoadAndRefusedAfter) {
    const Refused& row = GetParam();
    EXPECT_NO_THROW(row.write(form));
    app.load(form);
    // The plain setters write the value the form already has, and must throw all the same: the
    // refusal comes from the form being loaded, not from a change of value.
    EXPECT_THROW(row.write(form), std::logic_error);
}

// Each write must be valid before loading, since the test runs the same lambda on both sides of
// the load.
const Refused kLayoutOnly[] = {
    {"Form.BorderStyle", [](EveryKind& f) { f.setBorderStyle(BorderStyle::None); }},
    {"Form.ShowInTaskbar", [](EveryKind& f) { f.setShowInTaskbar(false); }},
    {"Form.FocusOrder",
     [](EveryKind& f) {
         f.setFocusOrder({&f.box, &f.button});
     }},
    // Any container other than the one the control was loaded in.
    {"Control.container",
     [](EveryKind& f) {
         // Picks the other container on each call: the label starts on the form, so the first call
         // moves it into the frame, and the call after loading tries to move it back out. Naming
         // one fixed container would make the second call a mere move, which a loaded control
         // accepts.
         f.label.place(f.label.container() != nullptr ? nullptr : &f.frame, 0, 0, 10, 10);
     }},
};

// `rowName` is a template so that both tables can use it.
INSTANTIATE_TEST_SUITE_P(WindowKind, LayoutOnly, ::testing::ValuesIn(kLayoutOnly),
                         rowName<Refused>);

}  // namespace
}  // namespace runtime
