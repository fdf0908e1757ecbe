// The model's values as Qt's: rectangles, texts, colours, fonts, pictures and icons.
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
#include <vector>

#include "runtime/geometry.h"
#include "runtime/types.h"

namespace qt {

inline QRect toQRect(const runtime::PixelRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

inline QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// 0x00BBGGRR, or a system colour from the palette's window and window-text roles.
QColor toQColor(runtime::Color color, const QPalette& palette);

// A face the layouts ask for by name: the faces it is drawn in, in order of preference, the
// first the one the layouts were fitted to; what it draws, and the Debian package of that face.
struct LayoutFace {
    QString asked;
    QStringList faces;
    const char* draws;
    const char* package;
};
extern const std::vector<LayoutFace> kFaces;

// The families a face of the layouts is drawn in: for a name of kFaces its faces alone, never
// what the system holds under that name (every Windows has a bitmap "MS Sans Serif", which Qt
// would find before any substitute); any other name as it is.
QStringList toQFamilies(const QString& face);

// Points are taken at 96 dots per inch, so a font keeps its size against the layout on every
// screen; high-density screens scale the whole window.
QFont toQFont(const runtime::Font& font, const QFont& base);

QImage toImage(const char* const* xpm);
// The picture for a screen of `ratio` device pixels to the logical pixel, one picture pixel to
// one device pixel: as drawn for that density, or between densities the next denser drawing
// scaled down smoothly (a less dense one scaled up would blur).
QPixmap toPixmap(const runtime::Picture& picture, qreal ratio);
// Every drawing of the picture, for the window system to choose the size it shows.
QIcon toIcon(const runtime::Picture& picture);

}  // namespace qt
