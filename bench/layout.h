// The layouts as the build wrote them to layout.json, and the places the bench clicks and looks.
#pragma once

// Where the game's windows and controls are, read from the layout.json the build writes from
// the window declarations themselves: the bench keeps no copy of a layout number.
#include <array>
#include <map>
#include <string>

namespace bench {

struct Point {
    int x = 0, y = 0;
};

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    Point middle() const { return {x + width / 2, y + height / 2}; }
};

class Layout {
public:
    // Fails, with the reason, if the file cannot be read or lacks a field the bench uses.
    static Layout read(const std::string& path);

    std::string caption(const std::string& form) const;
    // The window's inside on the screen.
    Box client(const std::string& form) const;
    // A control's box in pixels from the top-left corner of its window's inside.
    Box box(const std::string& form, const std::string& control) const;
    // A control's left, top, width and height in its container, in twips.
    std::array<double, 4> twips(const std::string& form, const std::string& control) const;
    // Twips to the nearest whole pixel, halves upwards, as the game places its widgets.
    int toPixels(double twips) const;

private:
    struct Control {
        Box window;
        std::array<double, 4> twips{};
    };
    struct Form {
        std::string caption;
        Box client;
        std::map<std::string, Control> controls;
    };
    const Form& form(const std::string& name) const;
    const Control& control(const std::string& form, const std::string& name) const;

    std::string path_;
    double twipsPerPixel_ = 15;
    std::map<std::string, Form> forms_;
};

// What the bench clicks and looks at in a match, in pixels of each window's inside.
struct GamePlaces {
    std::string boardTitle, cardTitle;
    Box boardClient, cardClient;
    Point text1, text2, text3;  // the two names and the target
    Point playersCaption;       // a caption of the card: a click there takes no input
    Point start;
    Point throwPicture, retrievePicture;
    Point dartThrown;  // the dart's top-left corner once thrown
};

GamePlaces gamePlaces(const Layout& layout);

}  // namespace bench
