#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

class PickerFocus;
class QLabel;

namespace kit {
class GlimmetPickerModel;
}

// One segment of the mode control; it shows the published mode and never the one clicked.
class ModeSegment : public QAbstractButton {
    Q_OBJECT

public:
    ModeSegment(kit::GlimmetChoiceMode mode, QWidget* parent);
    kit::GlimmetChoiceMode mode() const { return mode_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::GlimmetChoiceMode mode_;
};

// The three modes side by side: one focus stop; left and right arrows step from the published mode.
class GlimmetModeControl : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        kit::GlimmetChoiceMode mode;
        const char* titleKey;
        const char* helpKey;
    };
    static const QList<Entry>& modes();

    explicit GlimmetModeControl(QWidget* parent = nullptr);
    void setMode(kit::GlimmetChoiceMode mode);
    kit::GlimmetChoiceMode mode() const { return mode_; }
    ModeSegment* segment(kit::GlimmetChoiceMode mode) const;

Q_SIGNALS:
    void modeRequested(kit::GlimmetChoiceMode mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<ModeSegment*> segments_;
    kit::GlimmetChoiceMode mode_ = kit::GlimmetChoiceMode::same;
};

// The search field: Escape empties it, and passes on when it is empty already.
class GlimmetSearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit GlimmetSearchField(QWidget* parent = nullptr);
    // Ideally this wide; it gives way down to the minimum when the row is short of room.
    static constexpr int idealWidth = 170;
    static constexpr int minimumWidth = 96;
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The label, the mode control and the search field.
class GlimmetModeRow : public QWidget {
    Q_OBJECT

public:
    GlimmetModeRow(kit::GlimmetPickerModel& model, PickerFocus& focus, QWidget* parent = nullptr);
    void setPicker(const kit::GlimmetPicker& picker);

    GlimmetModeControl* control() const { return control_; }
    GlimmetSearchField* searchField() const { return search_; }

Q_SIGNALS:
    void searchChanged(const QString& text);

private:
    kit::GlimmetPickerModel& model_;
    QLabel* label_ = nullptr;
    GlimmetModeControl* control_ = nullptr;
    GlimmetSearchField* search_ = nullptr;
};
