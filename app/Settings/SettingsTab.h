#pragma once

#include "kit/Settings/Chord.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <span>
#include <vector>

struct AppEnvironment;
class LayoutToggleControl;
class LockGlyph;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
namespace kit {
class CrashReportingSwitch;
class CrossingSpeedEditor;
class NodeStore;
class OnboardingModel;
class SessionLock;
struct NodeSlices;
}  // namespace kit

namespace ui {
class Divider;
class MoveSlider;
class OptionRow;
class StatusLine;
class Switch;
}  // namespace ui

// The Settings page. It shows what the store reports and sends each change at once; a
// failed change shows in the failure line under the title (or, for the crossing speed and
// crash reporting, under their rows). Built afresh each time its tab is selected; its
// crossing-speed editor and crash-reporting switch are made when it is first shown.
class SettingsTab : public QWidget {
    Q_OBJECT

public:
    SettingsTab(const AppEnvironment& env, QWidget* parent = nullptr);
    ~SettingsTab() override;

    kit::CrossingSpeedEditor* speedEditor() const { return speed_.get(); }
    kit::CrashReportingSwitch* crashSwitch() const { return crashSwitch_.get(); }
    std::optional<QString> failure() const { return failure_; }
    bool isUninstalling() const { return uninstalling_; }
    // The confirmation of the uninstall while it is open.
    QMessageBox* uninstallAlert() const;

protected:
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Scope { group, thisMac };
    struct SwitchRow;
    static std::span<const SwitchRow> switchRows();

    QWidget* section(const QString& title, Scope scope, const QList<QWidget*>& rows);
    ui::OptionRow* toggleRow(std::size_t row);
    QWidget* note(const QString& objectName, QWidget* parent);
    void setRowShown(QWidget* row, bool shown);

    void makeEditors();
    void render();
    void renderSwitches(const kit::NodeSlices& slices, bool connected);
    void renderSpeed(const kit::NodeSlices& slices, bool connected);
    void renderKeyboard(const kit::NodeSlices& slices, bool connected);
    void renderCrashReporting(const kit::NodeSlices& slices, bool connected);
    void renderListen(const kit::NodeSlices& slices, bool connected);
    void renderUninstall(bool connected);
    void followConfiguredAddress();
    // Shows the failure under the row whose action it is (none: no failure), keeping that row
    // where it is on screen while the line comes or goes elsewhere.
    void setFailure(std::optional<QString> text, QWidget* row);

    void flip(std::size_t row, bool wanted);
    // Clears the failure line and shows the failure under `row` when the started change is
    // refused.
    void sendChange(QCoro::Task<void> change, QWidget* row);
    void applyAddress();
    void askToUninstall();
    void confirmUninstall();
    void uninstall();

    kit::NodeStore* store_ = nullptr;
    kit::OnboardingModel* onboarding_ = nullptr;
    kit::SessionLock* lock_ = nullptr;

    std::unique_ptr<kit::CrossingSpeedEditor> speed_;
    std::unique_ptr<kit::CrashReportingSwitch> crashSwitch_;
    std::optional<QString> failure_;
    std::optional<QString> configuredAddress_;  // the last one copied into the field
    bool confirmingUninstall_ = false;
    bool uninstalling_ = false;

    QScrollArea* scroll_ = nullptr;
    ui::StatusLine* failureLine_ = nullptr;
    std::vector<ui::OptionRow*> switchRowWidgets_;  // the rows of switches_, in the same order
    std::vector<ui::Switch*> switches_;             // the seven switch rows, in table order
    QHash<QWidget*, ui::Divider*> dividerBefore_;
    ui::OptionRow* speedRow_ = nullptr;
    QWidget* speedControl_ = nullptr;
    ui::MoveSlider* speedSlider_ = nullptr;
    QLabel* speedFailure_ = nullptr;
    ui::OptionRow* keyboardRow_ = nullptr;
    LayoutToggleControl* layoutToggle_ = nullptr;
    QWidget* crashRows_ = nullptr;
    ui::Switch* crashControl_ = nullptr;
    QLabel* crashNote_ = nullptr;
    QLabel* crashFailure_ = nullptr;
    ui::OptionRow* listenRow_ = nullptr;
    QWidget* listenControl_ = nullptr;
    QLineEdit* addressField_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QStackedWidget* uninstallControl_ = nullptr;
    QPushButton* uninstallButton_ = nullptr;
    ui::OptionRow* uninstallRow_ = nullptr;
    QPointer<QMessageBox> alert_;
};
