// Writes where the layouts put every window and control, in pixels, as JSON: the end-to-end
// tests and the benchmark read it instead of keeping their own copies of the layout numbers.
//
//   velmora_write_layout FILE
//
// "client" is a window's inside on the screen as the layout places it (the splash centres
// itself when it loads); a control's "window" box is measured from the window's inside,
// "twips" is its own place in its container as the layout writes it, and a picture box's
// "inside" is where its picture starts.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "runtime/geometry.h"
#include "tests/support/headless.h"

namespace {

const char* kindName(runtime::ControlKind kind) {
    switch (kind) {
        case runtime::ControlKind::Frame:
            return "Frame";
        case runtime::ControlKind::Label:
            return "Label";
        case runtime::ControlKind::TextBox:
            return "TextBox";
        case runtime::ControlKind::CheckBox:
            return "CheckBox";
        case runtime::ControlKind::CommandButton:
            return "CommandButton";
        case runtime::ControlKind::PictureBox:
            return "PictureBox";
        case runtime::ControlKind::Image:
            return "Image";
        case runtime::ControlKind::Shape:
            return "Shape";
        case runtime::ControlKind::Timer:
            return "Timer";
    }
    return "?";
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string box(const runtime::PixelRect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + "]";
}

std::string twips(const runtime::Control& c) {
    // Left and Top are whole twips in every layout; the stream prints them without a fraction.
    std::ostringstream out;
    out << "[" << c.left() << ", " << c.top() << ", " << c.width() << ", " << c.height() << "]";
    return out.str();
}

void writeForm(std::ostream& out, const runtime::Form& form, bool last) {
    out << "    " << quoted(form.name()) << ": {\n";
    out << "      \"caption\": " << quoted(form.caption()) << ",\n";
    out << "      \"client\": " << box(runtime::clientRect(form)) << ",\n";
    out << "      \"controls\": {\n";
    const auto& controls = form.controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const runtime::Control& c = *controls[i];
        out << "        " << quoted(c.name()) << ": {\"kind\": " << quoted(kindName(c.kind()))
            << ", \"container\": "
            << (c.container() != nullptr ? quoted(c.container()->name()) : "null")
            << ", \"window\": " << box(runtime::placeInWindow(c)) << ", \"twips\": " << twips(c);
        if (c.kind() == runtime::ControlKind::PictureBox) {
            // Where its picture starts: inside its border.
            const int border = runtime::borderPixels(static_cast<const runtime::PictureBox&>(c));
            runtime::PixelRect inside = runtime::placeInWindow(c);
            inside = {inside.x + border, inside.y + border, inside.width - 2 * border,
                      inside.height - 2 * border};
            out << ", \"inside\": " << box(inside);
        }
        out << "}" << (i + 1 < controls.size() ? "," : "") << "\n";
    }
    out << "      }\n    }" << (last ? "" : ",") << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: velmora_write_layout FILE\n", stderr);
        return 2;
    }
    const testing_support::Headless game;
    std::ofstream out(argv[1]);
    out << "{\n  \"twipsPerPixel\": " << runtime::kTwipsPerPixel << ",\n  \"forms\": {\n";
    writeForm(out, game.program.kivraStart, false);
    writeForm(out, game.form1, false);
    writeForm(out, game.form2, true);
    out << "  }\n}\n";
    return out ? 0 : 1;
}
