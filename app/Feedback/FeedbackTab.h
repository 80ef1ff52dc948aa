#pragma once

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

struct AppEnvironment;
class FeedbackAttachments;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;

namespace kit {
class FeedbackForm;
}
namespace ui {
class StatusLine;
class Switch;
}  // namespace ui

// The Feedback page: a view of the one feedback form, built afresh each time its tab is
// selected and inside the onboarding feedback sheet. It keeps no copy of the draft: every
// edit goes to the form at once, and every view of the form follows what the form reports.
// Only the attachment lines, the picker and the drop highlight are this view's own.
class FeedbackTab : public QWidget {
    Q_OBJECT

public:
    // The page of the window: the application's one form, from the environment.
    FeedbackTab(const AppEnvironment& env, QWidget* parent = nullptr);
    explicit FeedbackTab(kit::FeedbackForm& form, QWidget* parent = nullptr);
    ~FeedbackTab() override;

    kit::FeedbackForm& form() const { return form_; }
    FeedbackAttachments* attachments() const { return attachments_; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* buildFormPage();
    QWidget* buildIntro(QWidget* parent);
    QWidget* buildTopicPicker(QWidget* parent);
    QWidget* buildMessageEditor(QWidget* parent);
    QWidget* buildContactCard(QWidget* parent);
    QWidget* buildFooter(QWidget* parent);
    QWidget* buildConfirmation();
    QWidget* optionsRow(const QString& title, const QString& hint, QWidget* control, QWidget* parent);

    void render();
    void renderText();
    void renderEmail();
    void renderCounter();
    void renderFooter();
    // The key of the line beside Send that says what is missing, if any.
    std::optional<QString> sendHintKey() const;
    QCoro::Task<void> sendMessage();

    kit::FeedbackForm& form_;
    QStackedLayout* pages_ = nullptr;
    QWidget* formPage_ = nullptr;
    QWidget* confirmation_ = nullptr;
    QWidget* formSection_ = nullptr;
    QComboBox* topicPicker_ = nullptr;
    QPlainTextEdit* messageEditor_ = nullptr;
    QLabel* counter_ = nullptr;
    FeedbackAttachments* attachments_ = nullptr;
    QLineEdit* emailField_ = nullptr;
    QLabel* emailError_ = nullptr;
    ui::Switch* diagnostics_ = nullptr;
    QWidget* sendingStatus_ = nullptr;
    ui::StatusLine* failureStatus_ = nullptr;
    QLabel* sendHint_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QLabel* confirmationSymbol_ = nullptr;
};
