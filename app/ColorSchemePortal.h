#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

// Follows the desktop's light/dark preference as the XDG desktop portal reports it
// (org.freedesktop.appearance color-scheme, 1 = prefer dark): reads it once and again at each
// change, and shows it through Appearance::applyColorScheme. Without a bus or a portal nothing
// changes and the platform palette stays.
class ColorSchemePortal : public QObject {
    Q_OBJECT

public:
    explicit ColorSchemePortal(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

Q_SIGNALS:
    // The portal's answer was shown (after the first read and after every change).
    void applied(bool preferDark);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void show(const QVariant& value);

    QDBusConnection bus_;
};
