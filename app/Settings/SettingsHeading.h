#pragma once

#include <QLabel>

// A title of the Settings page: a label that assistive technology reads as a heading.
class SettingsHeading : public QLabel {
    Q_OBJECT

public:
    SettingsHeading(const QString& text, const QFont& font, QWidget* parent = nullptr);
};
