#include "Screenshots.h"

#include <QSet>

namespace apptest {

QPalette windowPalette(bool dark)
{
    struct Role {
        QPalette::ColorRole role;
        QColor light;
        QColor dark;
    };
    const Role roles[] = {
        {QPalette::Window, QColor(236, 236, 236), QColor(40, 40, 42)},
        {QPalette::WindowText, QColor(0, 0, 0, 217), QColor(255, 255, 255, 217)},
        {QPalette::Base, Qt::white, QColor(30, 30, 32)},
        {QPalette::AlternateBase, QColor(245, 245, 245), QColor(44, 44, 46)},
        {QPalette::Text, Qt::black, Qt::white},
        {QPalette::Button, QColor(246, 246, 246), QColor(60, 60, 62)},
        {QPalette::ButtonText, Qt::black, Qt::white},
        {QPalette::Highlight, QColor(10, 100, 220), QColor(10, 110, 230)},
        {QPalette::HighlightedText, Qt::white, Qt::white},
        {QPalette::Link, QColor(10, 100, 220), QColor(80, 150, 255)},
        {QPalette::Mid, QColor(200, 200, 200), QColor(80, 80, 80)},
    };
    QPalette p;
    for (const Role& r : roles) {
        p.setColor(QPalette::Active, r.role, dark ? r.dark : r.light);
        p.setColor(QPalette::Inactive, r.role, dark ? r.dark : r.light);
        p.setColor(QPalette::Disabled, r.role, dark ? r.dark : r.light);
    }
    // A desktop's palette greys out what is disabled: its text halfway to the window, no accent.
    const QColor window = p.color(QPalette::Window);
    const QColor faded = dark ? QColor(120, 120, 122) : QColor(160, 160, 160);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, faded);
    p.setColor(QPalette::Disabled, QPalette::Highlight, dark ? QColor(70, 70, 72) : QColor(200, 200, 200));
    p.setColor(QPalette::Disabled, QPalette::Button, dark ? window.lighter(115) : window.lighter(103));
    return p;
}

int distinctColours(const QImage& image, int step)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += step)
        for (int x = 0; x < image.width(); x += step)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

}  // namespace apptest
