// Colours, fonts and pictures of the model turned into Qt's; the pictures are read by Qt's own
// XPM reader.
#include "qt/convert.h"

#include <QImage>

namespace qt {

using namespace runtime;

QColor toQColor(Color color, const QPalette& palette) {
    // A system colour is the window's usual one, also while the window is disabled.
    if (color == kWindowText) return palette.color(QPalette::Active, QPalette::WindowText);
    if (isSystemColor(color)) return palette.color(QPalette::Active, QPalette::Window);
    return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>((color >> 16) & 0xFF)};
}

QFont toQFont(const Font& font, const QFont& base) {
    QFont result = base;
    if (!font.name.empty()) result.setFamily(toQString(font.name));
    if (font.points > 0) result.setPixelSize(qRound(font.points * 96.0 / 72.0));
    result.setBold(font.bold);
    return result;
}

QImage toImage(const char* const* xpm) {
    return xpm != nullptr ? QImage(xpm) : QImage();
}

QPixmap toPixmap(const char* const* xpm) {
    return xpm != nullptr ? QPixmap::fromImage(toImage(xpm)) : QPixmap();
}

QIcon toIcon(const Picture& picture) {
    QIcon icon;
    if (picture.large != nullptr) icon.addPixmap(toPixmap(picture.large));
    if (picture.small != nullptr) icon.addPixmap(toPixmap(picture.small));
    return icon;
}

}  // namespace qt
