#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QString>

#include <string>

#include "runtime/types.h"

namespace forms::qt {

// Twips to logical pixels: exact, for painting vectors.
inline double toPixels(double twips) {
    return twips / kTwipsPerPixel;
}
// Twips to the nearest whole logical pixel, for placing widgets.
inline int toWholePixels(double twips) {
    return qRound(twips / kTwipsPerPixel);
}

// A box whose edges are each at the nearest pixel, so that boxes that share an edge in twips
// share it on screen.
inline QRect toPixelRect(double left, double top, double width, double height) {
    const int x = toWholePixels(left);
    const int y = toWholePixels(top);
    return {x, y, toWholePixels(left + width) - x, toWholePixels(top + height) - y};
}

inline QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// 0x00BBGGRR, or a system colour from the palette's window and window-text roles.
QColor toQColor(Color color, const QPalette& palette);

// Points are taken at 96 dots per inch, so a font keeps its size against the layout on every
// screen; high-density screens scale the whole window.
QFont toQFont(const Font& font, const QFont& base);

QImage toImage(const char* const* xpm);
QPixmap toPixmap(const char* const* xpm);
QIcon toIcon(const Picture& picture);

}  // namespace forms::qt
