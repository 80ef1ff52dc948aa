/*
 * Keeps a toolbar button in step with the store's update notice and shows the notice's details in
 * a popover. The store's updateNoticeChanged signal drives refresh(), which hides or relabels the
 * button and, when an open popover shows a different notice, has present() rebuild its content.
 * Clicks go through toggle() to present() or dismiss(). The popover object is created on first use
 * and kept afterwards, so "open" means visible, not merely existing. m_shown remembers which
 * notice the content was built from.
 */
#include "UpdateIndicator.h"

#include "Appearance.h"
#include "L10n.h"
#include "ui/Popover.h"
#include "Symbol.h"
#include "kit/Link/NodeStore.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int popoverWidth = 320;
constexpr int padding = 14;
constexpr int notesMaxHeight = 160;

// Starts from the widget's own font, so the family and other traits carry over and just size and
// weight change.
QFont sizedFont(const QWidget* w, int pixels, QFont::Weight weight)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// The popover's content for one notice.
class UpdatePopoverContent : public QWidget {
public:
    explicit UpdatePopoverContent(const kit::UpdateNotice& notice)
    {
        setObjectName(QStringLiteral("updatePopoverContent"));
        // present() gives this widget the focus after showing it; without a focus policy and that
        // call, Return wouldn't arrive in keyPressEvent().
        setFocusPolicy(Qt::StrongFocus);
        setFixedWidth(popoverWidth);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(padding, padding, padding, padding);
        column->setSpacing(10);

        auto* header = new QVBoxLayout;
        header->setSpacing(2);
        auto* title = new QLabel(L10n::text(u"update.popover.title"));
        title->setObjectName(QStringLiteral("title"));
        title->setFont(sizedFont(this, 13, QFont::Bold));
        auto* version = new QLabel(L10n::format(u"update.popover.version", {notice.version}));
        version->setObjectName(QStringLiteral("version"));
        // A label guesses the format by default, so a version string that looks like markup would
        // be rendered as such.
        version->setTextFormat(Qt::PlainText);
        setForeground(version, Appearance::secondary(this));
        header->addWidget(title);
        header->addWidget(version);
        column->addLayout(header);

        auto* heading = new QLabel(L10n::text(u"update.popover.notes"));
        heading->setObjectName(QStringLiteral("notesHeading"));
        heading->setFont(sizedFont(this, 11, QFont::DemiBold));
        column->addWidget(heading);

        // Notes are shown verbatim: plain text, never looked up, never read as markup.
        const bool empty = notice.releaseNotes.isEmpty();
        auto* notes = new QLabel(empty ? L10n::text(u"update.popover.noNotes") : notice.releaseNotes);
        notes->setObjectName(QStringLiteral("notes"));
        notes->setTextFormat(Qt::PlainText);
        notes->setWordWrap(true);
        notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        notes->setProperty("secondaryStyle", empty);
        setForeground(notes, empty ? Appearance::secondary(this) : Appearance::primary(this));

        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("notesScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The label follows the viewport's width, which makes word wrap act on it; with the
        // horizontal bar off, unwrapped text would be cut.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setWidget(notes);
        // Room for the vertical bar is set aside even if it doesn't appear. With a bar 16 wide,
        // 320 - 28 - 16 leaves 276 for the text.
        const int textWidth = popoverWidth - 2 * padding - scroll->verticalScrollBar()->sizeHint().width();
        const int wanted = notes->heightForWidth(textWidth);
        // Short notes get just the height they need and long ones scroll: 90 stays 90, 400 becomes
        // 160. The lower bound also covers a height of 0 or -1.
        scroll->setFixedHeight(std::clamp(wanted, 1, notesMaxHeight));
        column->addWidget(scroll);

        // Without an acceptable link m_download stays null, and keyPressEvent() then leaves Return
        // to the base class.
        if (UpdateIndicator::isDownloadable(notice.downloadURL)) {
            auto* row = new QHBoxLayout;
            row->addStretch(1);
            m_download = new QPushButton(L10n::text(u"update.popover.download"));
            m_download->setObjectName(QStringLiteral("download"));
            m_download->setDefault(true);
            // isDownloadable() has established that the value is present. The lambda keeps its own
            // copy because `notice` refers to a local of present(), gone by the time of a click.
            const QUrl url = *notice.downloadURL;
            QObject::connect(m_download, &QPushButton::clicked, m_download,
                             [url] { QDesktopServices::openUrl(url); });
            row->addWidget(m_download);
            column->addLayout(row);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return is the popover's default action.
        if (m_download && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            m_download->click();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    // Changes a copy of the widget's current palette, so roles other than the two text ones keep
    // their colours.
    static void setForeground(QWidget* w, const QColor& c)
    {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        w->setPalette(p);
    }

    QPushButton* m_download = nullptr;
};

}  // namespace

// The store is held by reference and must outlive the button. The closing refresh() picks up a
// notice that was already there, for which no change signal would come.
UpdateIndicator::UpdateIndicator(kit::NodeStore& store, QWidget* parent) : QToolButton(parent), m_store(store)
{
    setObjectName(QStringLiteral("updateIndicator"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, this, &UpdateIndicator::toggle);
    connect(&m_store, &kit::NodeStore::updateNoticeChanged, this, &UpdateIndicator::refresh);
    refresh();
}

UpdateIndicator::~UpdateIndicator() = default;

// The tests run left to right, so an absent value is never dereferenced. An https URL with an
// empty host fails the last one.
bool UpdateIndicator::isDownloadable(const std::optional<QUrl>& url)
{
    return url && url->isValid() && url->scheme().compare(u"https", Qt::CaseInsensitive) == 0
           && !url->host().isEmpty();
}

bool UpdateIndicator::isPresented() const { return popover_ && popover_->isVisible(); }

void UpdateIndicator::refresh()
{
    const auto notice = m_store.updateNotice();
    if (!notice) {
        // Closes the popover before its anchor disappears; dismiss() does nothing if none is open.
        dismiss();
        setVisible(false);
        return;
    }
    const QString help = L10n::format(u"update.indicator.help", {notice->version});
    // The icon-only style keeps this text off the toolbar.
    setText(help);
    setToolTip(help);
    setAccessibleName(help);
    setIcon(Symbol::icon(u"arrow.down.circle.fill", palette().color(QPalette::Highlight)));
    setVisible(true);
    // An open popover follows the notice.
    if (isPresented() && m_shown != notice)
        present();
}

void UpdateIndicator::toggle()
{
    if (isPresented())
        dismiss();
    else
        present();
}

// Serves both to open the popover and to replace the content of an open one. The notice is read
// afresh, and without one nothing opens.
void UpdateIndicator::present()
{
    const auto notice = m_store.updateNotice();
    if (!notice)
        return;
    if (!popover_) {
        popover_ = new ui::Popover(this);
        // Covers a popover that closes by itself. m_shown keeps its old value on this path, which
        // is harmless: refresh() tests isPresented() first and present() overwrites it.
        connect(popover_, &ui::Popover::dismissed, this, [this] { Q_EMIT presentedChanged(false); });
    }
    // Must be read before showBelowAnchor(), after which the popover is visible either way. It
    // keeps a content swap from announcing presentedChanged(true) a second time.
    const bool wasShown = popover_->isVisible();
    m_shown = notice;
    popover_->setContent(new UpdatePopoverContent(*notice));
    popover_->showBelowAnchor();
    popover_->content()->setFocus(Qt::PopupFocusReason);
    if (!wasShown)
        Q_EMIT presentedChanged(true);
}

// Hides the popover without deleting it, so the next present() reuses it. The early return keeps
// presentedChanged(false) from being sent when nothing was open.
void UpdateIndicator::dismiss()
{
    if (!isPresented())
        return;
    popover_->hide();
    m_shown.reset();
    Q_EMIT presentedChanged(false);
}
