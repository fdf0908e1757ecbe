// Reading layout.json: where the game's windows and controls are, in pixels.
#include "layout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "basics.h"

namespace bench {

namespace {

// Qt turns a missing or mistyped value into an empty array, so an absent box fails here too, and
// the message names the place through where.
Box toBox(const QJsonValue& value, const std::string& where) {
    const QJsonArray a = value.toArray();
    if (a.size() != 4) fail("layout: " + where + " is not a box of four numbers");
    return {a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()};
}

}  // namespace

Layout Layout::read(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) fail("cannot read the layout file " + path);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A document that does not parse comes back null, and the parse error supplies the reason.
    if (doc.isNull()) fail(path + ": " + error.errorString().toStdString());
    Layout layout;
    layout.path_ = path;
    // The 15 stands in when the field is absent or not a number, so this one field is optional.
    layout.twipsPerPixel_ = doc["twipsPerPixel"].toDouble(15);
    const QJsonObject forms = doc["forms"].toObject();
    for (auto f = forms.begin(); f != forms.end(); ++f) {
        const std::string name = f.key().toStdString();
        const QJsonObject o = f.value().toObject();
        // The entry is made in the map first and filled through the reference. That is sound
        // because a std::map never moves its elements when others are added.
        Form& form = layout.forms_[name];
        form.caption = o["caption"].toString().toStdString();
        form.client = toBox(o["client"], name + " client");
        const QJsonObject controls = o["controls"].toObject();
        for (auto c = controls.begin(); c != controls.end(); ++c) {
            const std::string where = name + "." + c.key().toStdString();
            const QJsonObject co = c.value().toObject();
            Control& control = form.controls[c.key().toStdString()];
            control.window = toBox(co["window"], where + " window");
            const QJsonArray t = co["twips"].toArray();
            if (t.size() != 4) fail("layout: " + where + " has no twips");
            for (int i = 0; i < 4; ++i)
                control.twips[static_cast<std::size_t>(i)] = t[i].toDouble();
        }
    }
    return layout;
}

// Looks up with find, since operator[] does not work on a const map and would add an empty form
// for a misspelt name. The reference is good for as long as the Layout lives.
const Layout::Form& Layout::form(const std::string& name) const {
    const auto it = forms_.find(name);
    if (it == forms_.end()) fail(path_ + " has no form " + name);
    return it->second;
}

const Layout::Control& Layout::control(const std::string& form, const std::string& name) const {
    // The parameter form hides the method of that name, hence this->. A missing form ends the
    // bench here, before the control is looked for.
    const Form& f = this->form(form);
    const auto it = f.controls.find(name);
    if (it == f.controls.end()) fail(path_ + " has no control " + form + "." + name);
    return it->second;
}

std::string Layout::caption(const std::string& form) const {
    return this->form(form).caption;
}

Box Layout::client(const std::string& form) const {
    return this->form(form).client;
}

Box Layout::box(const std::string& form, const std::string& control) const {
    return this->control(form, control).window;
}

std::array<double, 4> Layout::twips(const std::string& form, const std::string& control) const {
    return this->control(form, control).twips;
}

// Floor after adding a half sends halves upwards for negative values too: at 15 twips a pixel,
// 22.5 gives 1.5 and then 2, while -22.5 gives -1.5 and then -1, where std::round would give -2.
int Layout::toPixels(double twips) const {
    return static_cast<int>(std::floor(twips / twipsPerPixel_ + 0.5));
}

// Each name here must be in layout.json: the first one missing ends the bench through fail(),
// before anything is returned.
GamePlaces gamePlaces(const Layout& layout) {
    // A throw moves the dart 134 steps of 30 twips to the left, from where it rests.
    constexpr double kFlightTwips = 134 * 30;
    GamePlaces p;
    p.boardTitle = layout.caption("Form2");
    p.cardTitle = layout.caption("Form1");
    p.boardClient = layout.client("Form2");
    p.cardClient = layout.client("Form1");
    p.text1 = layout.box("Form1", "Text1").middle();
    p.text2 = layout.box("Form1", "Text2").middle();
    p.text3 = layout.box("Form1", "Text3").middle();
    p.playersCaption = layout.box("Form1", "Label1").middle();
    p.start = layout.box("Form1", "Command2").middle();
    p.throwPicture = layout.box("Form2", "Picture1").middle();
    p.retrievePicture = layout.box("Form2", "Picture2").middle();
    const auto arrow = layout.twips("Form2", "arrow");
    // The flight is taken off in twips and the result rounded once. At 15 twips a pixel the 4020
    // twips are 268 pixels; only the left edge moves, the top stays.
    p.dartThrown = {layout.toPixels(arrow[0] - kFlightTwips), layout.toPixels(arrow[1])};
    return p;
}

}  // namespace bench
