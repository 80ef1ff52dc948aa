/*
 * Builds the feedback page and keeps it in step with a form object that it refers to but does not
 * own. A stacked layout holds two pages: the form, with scrolling sections above a fixed footer,
 * and the confirmation shown once the form's state is sent. Input travels from a control's signal
 * to the form, and the form's change signals come back through renderText, renderEmail and render,
 * which write the controls. Both pages must exist before the first of these runs, because they use
 * the widgets without null checks.
 */
#include "Feedback/FeedbackTab.h"

#include "AppEnvironment.h"
#include "Appearance.h"
#include "Feedback/FeedbackAttachments.h"
#include "Feedback/FeedbackField.h"
#include "Feedback/FeedbackText.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Style.h"
#include "Symbol.h"
#include "Tasks.h"
#include "kit/Feedback/FeedbackForm.h"
#include "kit/Feedback/FeedbackLimits.h"
#include "ui/OptionRow.h"
#include "ui/PageColumn.h"
#include "ui/ButtonLook.h"
#include "ui/Divider.h"
#include "ui/Heading.h"
#include "ui/Panel.h"
#include "ui/Spinner.h"
#include "ui/StatusLine.h"
#include "ui/Tone.h"
#include "ui/Switch.h"
#include "ui/ReadingOrder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

using Kind = kit::FeedbackSendState::Kind;

// The wheel scrolls the page, never the choice.
class TopicPicker : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // An ignored wheel event travels on to the parent widgets, which is how it reaches the scroll
    // area; the base class would change the topic under a passing pointer.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// A column no wider than the page's reading width, centred in whatever width it is given.
QWidget* centredColumn(QWidget* content, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // Only the content has a stretch factor, so it takes the width up to its maximum, and beyond
    // that the two empty stretches share the rest. With a maximum of 700 in a width of 1000, each
    // side gets 150.
    row->addStretch(0);
    content->setParent(holder);
    content->setMaximumWidth(style::column.maxWidth);
    row->addWidget(content, 1);
    row->addStretch(0);
    return holder;
}

QLabel* label(const QString& text, qreal pixels, QFont::Weight weight, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(style::font(pixels, weight));
    return l;
}

QVBoxLayout* column(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    // A new layout takes its margins from the widget style; zeroing them keeps nested columns on
    // one left edge. Callers that need padding set it afterwards.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

namespace {
// The environment must carry a form: the assertion is compiled out where Q_ASSERT is disabled, and
// the reference is taken regardless.
kit::FeedbackForm& formOf(const AppEnvironment& env)
{
    Q_ASSERT(env.feedback);
    return *env.feedback;
}
}  // namespace

FeedbackTab::FeedbackTab(const AppEnvironment& env, QWidget* parent) : FeedbackTab(formOf(env), parent) {}

// The form must outlive the tab, which keeps a reference to it. The pages are built first because
// the slots and the appearance callback reach into their widgets; after the connections, one pass
// of the three renderers shows what the form already holds.
FeedbackTab::FeedbackTab(kit::FeedbackForm& form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName(QStringLiteral("feedbackTab"));
    pages_ = new QStackedLayout(this);
    formPage_ = buildFormPage();
    confirmation_ = buildConfirmation();
    pages_->addWidget(formPage_);
    pages_->addWidget(confirmation_);

    connect(&form_, &kit::FeedbackForm::stateChanged, this, &FeedbackTab::render);
    connect(&form_, &kit::FeedbackForm::topicChanged, this, &FeedbackTab::render);
    // Text and e-mail have renderers of their own, so a change of length or validity refreshes the
    // counter, error and footer without rewriting the field being typed in.
    connect(&form_, &kit::FeedbackForm::textChanged, this, &FeedbackTab::renderText);
    connect(&form_, &kit::FeedbackForm::textLengthChanged, this, &FeedbackTab::render);
    connect(&form_, &kit::FeedbackForm::emailChanged, this, &FeedbackTab::renderEmail);
    connect(&form_, &kit::FeedbackForm::emailIsValidChanged, this, &FeedbackTab::render);
    connect(&form_, &kit::FeedbackForm::includesDiagnosticsChanged, this, &FeedbackTab::render);
    connect(&form_, &kit::FeedbackForm::canSendChanged, this, &FeedbackTab::render);
    // These two colours are stored values, one in a palette and one baked into a pixmap, so they
    // have to be set again when the appearance changes.
    Appearance::follow(this, [this] {
        QPalette editorPalette = messageEditor_->palette();
        editorPalette.setColor(QPalette::PlaceholderText, Appearance::secondary(this));
        messageEditor_->setPalette(editorPalette);
        const int side = int(style::feedback.confirmationSymbolPixels);
        confirmationSymbol_->setPixmap(Symbol::pixmap(u"checkmark.circle.fill",
                                                      StatusColors::success().resolve(this),
                                                      QSize(side, side), devicePixelRatioF()));
    });
    renderText();
    renderEmail();
    render();
}

FeedbackTab::~FeedbackTab() = default;

QWidget* FeedbackTab::buildFormPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("feedbackFormPage"));
    auto* stack = column(page, 0);

    // The reading width holds the padding here, so the footer's row below lines up with it.
    const QMargins padding = style::column.padding;
    // The padding is subtracted because it is added again around the column. With a maximum of 700
    // and 20 on each side the column is 660 wide, and with its padding it spans the 700 at which
    // the footer's row is capped.
    const ui::PageColumn reading = ui::pageColumn(
        page, QStringLiteral("feedback"), style::column.maxWidth - padding.left() - padding.right(), padding);
    QWidget* contentColumn = reading.column;
    QVBoxLayout* sections = reading.layout;
    sections->setSpacing(style::feedback.sectionSpacing);
    sections->addWidget(buildIntro(contentColumn));

    formSection_ = new QWidget(contentColumn);
    formSection_->setObjectName(QStringLiteral("feedbackFormSection"));
    auto* form = column(formSection_, style::feedback.sectionSpacing);
    form->addWidget(buildTopicPicker(formSection_));
    form->addWidget(buildMessageEditor(formSection_));
    attachments_ = new FeedbackAttachments(form_, formSection_);
    form->addWidget(attachments_);
    form->addWidget(buildContactCard(formSection_));
    sections->addWidget(formSection_);
    // Takes up the spare height in a tall window, so the sections stay together at the top.
    sections->addStretch(1);

    // The scroll area gets all the extra height; the footer sits outside it, so the send button
    // stays in view however far the sections scroll.
    stack->addWidget(reading.scroll, 1);
    stack->addWidget(buildFooter(page));
    return page;
}

QWidget* FeedbackTab::buildIntro(QWidget* parent)
{
    auto* intro = new QWidget(parent);
    auto* layout = column(intro, style::feedback.groupSpacing);
    auto* title =
        ui::heading(L10n::text(u"tabs.feedback"), style::font(style::type.largeTitle, QFont::Bold), intro);
    title->setObjectName(QStringLiteral("feedbackTitle"));
    auto* line = label(L10n::text(u"feedback.intro"), style::type.body, QFont::Normal, intro);
    line->setObjectName(QStringLiteral("feedbackIntro"));
    line->setWordWrap(true);
    ui::setTone(line, ui::Tone::secondary);
    layout->addWidget(title);
    layout->addWidget(line);
    return intro;
}

QWidget* FeedbackTab::buildTopicPicker(QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* layout = column(block, style::feedback.groupSpacing);
    auto* heading = label(L10n::text(u"feedback.topic"), style::type.headline, QFont::DemiBold, block);
    layout->addWidget(heading);
    topicPicker_ = new TopicPicker(block);
    // On Linux a combo box is named by its current entry; the heading labels it by relation.
    heading->setBuddy(topicPicker_);
    topicPicker_->setObjectName(QStringLiteral("topicPicker"));
    topicPicker_->setAccessibleName(L10n::text(u"feedback.topic"));
    topicPicker_->setMinimumHeight(28);
    topicPicker_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The entry for "no topic" carries -1, and the others carry the topic's number, which
    // therefore must not be negative. render looks entries up by the same data.
    topicPicker_->addItem(L10n::text(u"feedback.topic.choose"), -1);
    for (const kit::FeedbackTopic topic : kit::allFeedbackTopics)
        topicPicker_->addItem(FeedbackText::title(topic), int(topic));
    // QComboBox emits activated only for a choice by the user, so when render sets the index
    // nothing is sent back to the form.
    connect(topicPicker_, &QComboBox::activated, this, [this](int index) {
        const int value = topicPicker_->itemData(index).toInt();
        form_.selectTopic(value < 0 ? std::nullopt : std::optional(kit::FeedbackTopic(value)));
    });
    layout->addWidget(topicPicker_);
    return block;
}

QWidget* FeedbackTab::buildMessageEditor(QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* layout = column(block, style::feedback.groupSpacing);
    layout->addWidget(label(L10n::text(u"feedback.message"), style::type.headline, QFont::DemiBold, block));

    auto* field = new FeedbackField(block);
    field->setFixedHeight(style::feedback.editorHeight);
    auto* inside = column(field, 0);
    const int pad = style::feedback.editorPadding;
    inside->setContentsMargins(pad, pad, pad, pad);
    messageEditor_ = new QPlainTextEdit(field);
    messageEditor_->setObjectName(QStringLiteral("messageEditor"));
    messageEditor_->setAccessibleName(L10n::text(u"feedback.message"));
    messageEditor_->setFrameShape(QFrame::NoFrame);
    messageEditor_->setFont(style::font(style::type.body));
    messageEditor_->setPlaceholderText(L10n::text(u"feedback.message.placeholder"));
    // Tab would otherwise insert a tab character and keep the keyboard focus inside the editor.
    messageEditor_->setTabChangesFocus(true);
    messageEditor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    messageEditor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The editor paints no background of its own, neither here nor by the style sheet below, so
    // that the fill of the surrounding field shows through.
    messageEditor_->viewport()->setAutoFillBackground(false);
    messageEditor_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // The document's built-in margin would add to the layout's padding and push the text further
    // in than intended.
    messageEditor_->document()->setDocumentMargin(0);
    inside->addWidget(messageEditor_);
    // Every change goes to the form; the editor is never written back with what it just sent.
    connect(messageEditor_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = messageEditor_->toPlainText();
        // renderText also triggers this signal through setPlainText; the comparison ends that
        // round trip once both sides hold the same text.
        if (text != form_.text())
            form_.updateText(text);
    });
    layout->addWidget(field);

    counter_ = label(QString(), style::type.caption, QFont::Normal, block);
    counter_->setObjectName(QStringLiteral("messageCounter"));
    layout->addWidget(counter_);
    return block;
}

QWidget* FeedbackTab::optionsRow(const QString& title, const QString& hint, QWidget* control, QWidget* parent)
{
    auto* row = new ui::OptionRow(title, control, parent);
    row->setCaption(hint);
    return row;
}

QWidget* FeedbackTab::buildContactCard(QWidget* parent)
{
    auto* card = new ui::Panel(parent);
    card->setObjectName(QStringLiteral("contactCard"));
    card->body()->setContentsMargins(0, 0, 0, 0);
    card->body()->setSpacing(0);

    auto* field = new FeedbackField;
    field->setFixedWidth(style::feedback.emailWidth);
    auto* fieldLayout = column(field, 0);
    fieldLayout->setContentsMargins(style::feedback.emailPadding);
    emailField_ = new QLineEdit(field);
    emailField_->setObjectName(QStringLiteral("emailField"));
    emailField_->setAccessibleName(L10n::text(u"feedback.email"));
    emailField_->setFrame(false);
    emailField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // The hints only steer input methods such as on-screen keyboards. They do not validate; that
    // is read from the form's emailIsValid.
    emailField_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    fieldLayout->addWidget(emailField_);
    // QLineEdit emits textEdited for the user's edits but not for setText, so what renderEmail
    // writes is not reported back as input.
    connect(emailField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != form_.email())
            form_.updateEmail(text);
    });

    auto* emailBlock = new QWidget(card);
    auto* emailColumn = column(emailBlock, 0);
    emailColumn->addWidget(
        optionsRow(L10n::text(u"feedback.email"), L10n::text(u"feedback.email.hint"), field, emailBlock));
    // The text is fixed, and render only shows or hides the line. It sits below the option row in
    // the same block, so the divider follows both.
    emailError_ = label(L10n::text(u"feedback.error.email"), style::type.caption, QFont::Normal, emailBlock);
    emailError_->setObjectName(QStringLiteral("emailError"));
    ui::setTone(emailError_, ui::Tone::error);
    emailError_->setWordWrap(true);
    emailError_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The side margins repeat those of the option row, so the error lines up with the field's row
    // above; the top is 0 because it follows that row directly.
    emailError_->setContentsMargins(style::optionRow.padding.left(), 0, style::optionRow.padding.right(),
                                    style::optionRow.padding.bottom());
    emailColumn->addWidget(emailError_);
    card->body()->addWidget(emailBlock);
    card->body()->addWidget(new ui::Divider(card));

    diagnostics_ = new ui::Switch;
    diagnostics_->setObjectName(QStringLiteral("diagnosticsSwitch"));
    diagnostics_->setAccessibleName(L10n::text(u"feedback.diagnostics"));
    // The request goes to the form, and render sets the switch from includesDiagnostics, so the
    // form's value is what it ends up showing.
    connect(diagnostics_, &ui::Switch::toggleRequested, this,
            [this](bool wanted) { form_.setDiagnostics(wanted); });
    card->body()->addWidget(optionsRow(L10n::text(u"feedback.diagnostics"),
                                       L10n::text(u"feedback.diagnostics.kinds"), diagnostics_, card));
    return card;
}

QWidget* FeedbackTab::buildFooter(QWidget* parent)
{
    auto* footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("feedbackFooter"));
    footer->setAutoFillBackground(true);
    footer->setBackgroundRole(QPalette::Button);
    auto* stack = column(footer, 0);
    stack->addWidget(new ui::Divider(footer));

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(style::feedback.footerPadding);
    layout->setSpacing(style::feedback.footerSpacing);

    sendingStatus_ = new QWidget(row);
    sendingStatus_->setObjectName(QStringLiteral("sendingStatus"));
    auto* sendingRow = new QHBoxLayout(sendingStatus_);
    sendingRow->setContentsMargins(0, 0, 0, 0);
    sendingRow->setSpacing(8);
    sendingRow->addWidget(new ui::Spinner(sendingStatus_), 0, Qt::AlignVCenter);
    auto* sendingText =
        label(L10n::text(u"feedback.sending"), style::type.body, QFont::Normal, sendingStatus_);
    ui::setTone(sendingText, ui::Tone::secondary);
    sendingRow->addWidget(sendingText, 0, Qt::AlignVCenter);
    layout->addWidget(sendingStatus_);

    failureStatus_ = new ui::StatusLine(ui::StatusLine::Kind::failure, row);
    failureStatus_->setObjectName(QStringLiteral("sendFailure"));
    failureStatus_->setTextFont(style::font(style::type.body));
    // If the failure and the hint are visible together, the factors 2 and 1 give the failure about
    // twice the width.
    layout->addWidget(failureStatus_, 2);

    // This empty stretch keeps the button at the right edge when neither the failure nor the hint
    // is shown to fill the row.
    layout->addStretch(0);
    sendHint_ = label(QString(), style::type.caption, QFont::Normal, row);
    sendHint_->setObjectName(QStringLiteral("sendHint"));
    sendHint_->setWordWrap(true);
    sendHint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Limits the wrapped hint to two lines so that it cannot make the footer grow: with a line
    // spacing of 14 the limit is 30 pixels.
    sendHint_->setMaximumHeight(QFontMetrics(sendHint_->font()).lineSpacing() * 2 + 2);
    ui::setTone(sendHint_, ui::Tone::secondary);
    layout->addWidget(sendHint_, 1);

    sendButton_ = new QPushButton(L10n::text(u"feedback.send"), row);
    sendButton_->setObjectName(QStringLiteral("sendButton"));
    ui::makeProminent(sendButton_);
    // sendMessage is a coroutine, so the click returns while the send is under way, and progress
    // shows through the form's signals.
    connect(sendButton_, &QPushButton::clicked, this, [this] { runTask(this, sendMessage()); });
    layout->addWidget(sendButton_, 0, Qt::AlignVCenter);

    stack->addWidget(centredColumn(row, footer));
    return footer;
}

QWidget* FeedbackTab::buildConfirmation()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("feedbackConfirmation"));
    auto* outer = column(page, style::feedback.confirmationSpacing);
    const int pad = style::feedback.confirmationPadding;
    outer->setContentsMargins(pad, pad, pad, pad);
    outer->addStretch(1);
    confirmationSymbol_ = new QLabel(page);
    confirmationSymbol_->setAlignment(Qt::AlignCenter);
    outer->addWidget(confirmationSymbol_);
    auto* sent =
        ui::heading(L10n::text(u"feedback.sent"), style::font(style::type.title3, QFont::DemiBold), page);
    sent->setObjectName(QStringLiteral("sentTitle"));
    sent->setAlignment(Qt::AlignCenter);
    sent->setWordWrap(true);
    outer->addWidget(sent);
    auto* another = new QPushButton(L10n::text(u"feedback.send.another"), page);
    another->setObjectName(QStringLiteral("sendAnotherButton"));
    another->setAutoDefault(false);
    another->setMinimumSize(another->sizeHint() + QSize(28, 8));
    // This only tells the form; the form page comes back when render runs with a state other than
    // sent.
    connect(another, &QPushButton::clicked, this, [this] { form_.startAnother(); });
    outer->addWidget(another, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return page;
}

void FeedbackTab::renderText()
{
    // Only another view's typing lands here with a different text.
    if (messageEditor_->toPlainText() != form_.text())
        messageEditor_->setPlainText(form_.text());
}

void FeedbackTab::renderEmail()
{
    // The comparison matters here too, since setText moves the cursor to the end and would disturb
    // an edit in the middle of the address.
    if (emailField_->text() != form_.email())
        emailField_->setText(form_.email());
}

// Below the minimum it shows on the left how many characters are missing, from there on the length
// against the maximum on the right. Were the minimum 10, a length of 7 would give "remaining" with
// 3, a length of 9 the singular text, and 10 the count.
void FeedbackTab::renderCounter()
{
    const int n = form_.textLength();
    constexpr int least = kit::feedbackLimits::messageMinLength;
    // Starts from the neutral tone on every call, so a warning disappears again when the text is
    // shortened.
    ui::Tone tone = ui::Tone::secondary;
    if (n < least) {
        const int left = least - n;
        counter_->setText(left == 1 ? L10n::text(u"feedback.message.remainingOne")
                                    : L10n::counted(u"feedback.message.remaining", left));
        counter_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        // Counted by the most, which the table formats for the locale as it does the length.
        counter_->setText(L10n::counted(u"feedback.message.count", kit::feedbackLimits::messageMaxLength,
                                        {QLocale().toString(n)}));
        counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (n >= style::feedback.counterWarningFrom)
            tone = ui::Tone::warning;
    }
    ui::setTone(counter_, tone);
}

// Returns the key of the one hint that explains why sending is not possible, or nothing when it is
// possible or already running. The order decides when several things are missing: a short message
// comes first, with a general hint if the topic is missing too, then the topic, then the e-mail
// address. A long enough message with no topic and a bad address thus asks for the topic.
std::optional<QString> FeedbackTab::sendHintKey() const
{
    if (form_.canSend() || form_.state().kind() == Kind::sending)
        return std::nullopt;
    const bool topic = form_.topic().has_value();
    if (form_.textLength() < kit::feedbackLimits::messageMinLength)
        return topic ? QStringLiteral("feedback.send.needsMessage") : QStringLiteral("feedback.send.hint");
    if (!topic)
        return QStringLiteral("feedback.send.needsTopic");
    if (!form_.emailIsValid())
        return QStringLiteral("feedback.send.needsEmail");
    // Sending is off for a reason other than these three, so no hint is shown.
    return std::nullopt;
}

void FeedbackTab::renderFooter()
{
    const kit::FeedbackSendState state = form_.state();
    sendingStatus_->setVisible(state.kind() == Kind::sending);
    const bool failed = state.kind() == Kind::failed;
    failureStatus_->setVisible(failed);
    // The failure is read only in the failed state; otherwise the hidden line keeps its previous
    // text.
    if (failed)
        failureStatus_->setText(FeedbackText::message(state.failure()));
    const std::optional<QString> hint = sendHintKey();
    sendHint_->setVisible(hint.has_value());
    sendHint_->setText(hint ? L10n::text(*hint) : QString());
    sendButton_->setEnabled(form_.canSend());
}

// Brings everything except the two text fields in line with the form. It can run on any of the
// form's signals, several times for one change, so it sets each value outright and depends on no
// earlier call.
void FeedbackTab::render()
{
    const kit::FeedbackSendState state = form_.state();
    if (state.kind() == Kind::sent) {
        // An open file picker would otherwise stay in front of the confirmation.
        attachments_->closePicker();
        pages_->setCurrentWidget(confirmation_);
        // The form's controls are hidden now and left as they are; the next render in another
        // state updates them before they are used again.
        return;
    }
    pages_->setCurrentWidget(formPage_);
    // Disabling the section also disables the controls inside it, attachments included, so the
    // message cannot be edited here during a send. The footer lies outside and keeps its normal
    // look.
    formSection_->setEnabled(state.kind() != Kind::sending);

    const std::optional<kit::FeedbackTopic> topic = form_.topic();
    // With no topic the search is for -1, which finds the "choose" entry.
    const int index = topicPicker_->findData(topic ? int(*topic) : -1);
    if (topicPicker_->currentIndex() != index)
        topicPicker_->setCurrentIndex(index);
    renderCounter();
    emailError_->setVisible(!form_.emailIsValid());
    diagnostics_->setValue(form_.includesDiagnostics());
    renderFooter();
}

QCoro::Task<void> FeedbackTab::sendMessage()
{
    // The tab can be destroyed while the send is awaited. The guarded pointer is a local of the
    // coroutine, so it can be tested afterwards without touching the tab's members.
    const QPointer<FeedbackTab> self(this);
    auto sending = form_.send();
    co_await sending;
    if (!self)
        co_return;
    // Refusal lines belong to the message just sent and must not greet the next one. After a
    // failed send they stay, as the message does not count as finished.
    if (form_.state().kind() == Kind::sent)
        attachments_->clearFailures();
}

bool FeedbackTab::focusNextPrevChild(bool next)
{
    // QWidget passes a Tab request up through its parents, so one made in a control on the page
    // arrives here. The usual focus chain serves as fallback when the reading order offers no
    // move.
    return ui::moveFocusInReadingOrder(this, next) || QWidget::focusNextPrevChild(next);
}
