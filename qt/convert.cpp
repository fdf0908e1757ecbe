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

const std::vector<LayoutFace> kFaces = {
    {"MS Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}, "the texts", "fonts-liberation"},
    {"Digital SF", {"DSEG7 Classic", "DejaVu Sans Mono"}, "the points", "fonts-dseg"},
};

QStringList toQFamilies(const QString& face) {
    for (const LayoutFace& layoutFace : kFaces) {
        if (layoutFace.asked.compare(face, Qt::CaseInsensitive) == 0) return layoutFace.faces;
    }
    return {face};
}

QFont toQFont(const Font& font, const QFont& base) {
    QFont result = base;
    if (!font.name.empty()) result.setFamilies(toQFamilies(toQString(font.name)));
    if (font.points > 0) result.setPixelSize(qRound(font.points * 96.0 / 72.0));
    result.setBold(font.bold);
    return result;
}

QImage toImage(const char* const* xpm) {
    return xpm != nullptr ? QImage(xpm) : QImage();
}

QPixmap toPixmap(const Picture& picture, qreal ratio) {
    if (!picture) return {};
    // The least dense drawing at least as dense as the screen, else the densest in turn; only
    // that one is read. A drawing for n device pixels to the pixel is n times the first's size.
    const char* const* xpm = picture.large;
    int density = 1;
    for (const char* const* denser : {picture.large2x, picture.large3x}) {
        if (density >= ratio || denser == nullptr) break;
        xpm = denser;
        ++density;
    }
    QImage image = toImage(xpm);
    const QSize wanted(qRound(image.width() * ratio / density),
                       qRound(image.height() * ratio / density));
    if (image.size() != wanted) {
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon toIcon(const Picture& picture) {
    QIcon icon;
    for (const char* const* xpm : {picture.large, picture.small, picture.large2x, picture.large3x})
        if (xpm != nullptr) icon.addPixmap(QPixmap::fromImage(toImage(xpm)));
    return icon;
}

}  // namespace qt
