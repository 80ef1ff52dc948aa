#pragma once

#include <QLabel>

// A title of the Feedback page that assistive technology announces as a heading.
class FeedbackHeading : public QLabel {
    Q_OBJECT

public:
    FeedbackHeading(const QString& text, const QFont& font, QWidget* parent = nullptr);
};
