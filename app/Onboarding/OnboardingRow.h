#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// One step of the onboarding checklist: a symbol tile, the step's title above its hint, and a
// trailing control that says where the step stands (a button, a note, a spinner, a done mark).
// The row names itself by its title for assistive technology; its description is the hint, or
// the done text once the step is done.
class OnboardingRow : public QWidget {
    Q_OBJECT

public:
    OnboardingRow(QStringView symbol, const QString& title, const QString& hint, QWidget* parent = nullptr);

    // Replaces the trailing control (the previous one is deleted) and clears the failure line;
    // `doneText` non-empty marks the step done.
    void setTrailing(QWidget* trailing, const QString& doneText = {});
    // A line in the error colour under the hint, for an action of the row that failed; empty
    // removes it.
    void setFailure(const QString& text);
    QString failure() const;
    QWidget* trailing() const { return trailing_; }
    QString title() const;

private:
    QString hint_;
    QLabel* hintLabel_ = nullptr;
    QLabel* failure_ = nullptr;
    QLabel* title_ = nullptr;
    QHBoxLayout* layout_ = nullptr;
    QWidget* trailing_ = nullptr;
};
