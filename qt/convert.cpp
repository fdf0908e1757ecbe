// Colours, fonts and pictures of the model turned into Qt's: our own reader of our XPM.
#include "qt/convert.h"

#include <QImage>

#include <array>
#include <cstdio>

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

namespace {

// Our pictures are XPM with one character a pixel and at most 16 colours. Read as such into an
// indexed image, the splash's logo costs a tenth of what Qt's general XPM reader spends on it,
// and the splash shows that much sooner. Anything else goes to Qt's reader.
QImage readOneCharacterXpm(const char* const* xpm) {
    int width = 0;
    int height = 0;
    int colors = 0;
    int charsPerPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colors, &charsPerPixel) != 4 ||
        charsPerPixel != 1 || colors < 1 || colors > 256 || width <= 0 || height <= 0) {
        return {};
    }
    std::array<int, 256> indexOf{};
    indexOf.fill(-1);
    QList<QRgb> table;
    for (int i = 0; i < colors; ++i) {
        const QByteArray line(xpm[1 + i]);
        const qsizetype c = line.indexOf(" c ", 1);
        if (line.isEmpty() || c < 0) return {};
        const QByteArray value = line.mid(c + 3).trimmed();
        QRgb rgb = qRgba(0, 0, 0, 0);
        if (value.compare("None", Qt::CaseInsensitive) != 0) {
            const QColor color = QColor::fromString(QLatin1String(value));
            if (!color.isValid()) return {};
            rgb = color.rgb();
        }
        indexOf[static_cast<unsigned char>(line[0])] = static_cast<int>(table.size());
        table.append(rgb);
    }
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        const char* row = xpm[1 + colors + y];
        uchar* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (row[x] == '\0') return {};
            const int index = indexOf[static_cast<unsigned char>(row[x])];
            if (index < 0) return {};
            out[x] = static_cast<uchar>(index);
        }
    }
    return image;
}

}  // namespace

QImage toImage(const char* const* xpm) {
    if (xpm == nullptr) return {};
    QImage image = readOneCharacterXpm(xpm);
    return image.isNull() ? QImage(xpm) : image;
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
