#include "ui/ConfirmDestructive.h"

#include "L10n.h"
#include "ui/ButtonLook.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// The widest a message runs before it wraps: wide enough that a two-sentence message takes two
// or three lines rather than five, narrow enough to read.
constexpr int maxMessageWidth = 380;

void showPlain(QMessageBox* alert)
{
    for (QLabel* label : alert->findChildren<QLabel*>()) {
        if (label->objectName() != QLatin1String("qt_msgbox_label")
            && label->objectName() != QLatin1String("qt_msgbox_informativelabel"))
            continue;
        label->setTextFormat(Qt::PlainText);
        // A few pixels over the text's advance: the label wraps at the width its layout needs.
        const int natural = label->fontMetrics().horizontalAdvance(label->text()) + 8;
        label->setMinimumWidth(std::min(natural, maxMessageWidth));
    }
}

}  // namespace

QMessageBox* confirmDestructive(QWidget* parent, const QString& objectName, const DestructiveStep& step,
                                std::function<void()> confirmed)
{
    auto* alert = new QMessageBox(parent);
    alert->setObjectName(objectName);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowTitle(step.title);
    alert->setText(step.title);
    alert->setInformativeText(step.message);
    QPushButton* confirm = alert->addButton(step.confirm, QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    makeDestructive(confirm);
    QPushButton* cancel = alert->addButton(L10n::text(u"app.cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    showPlain(alert);
    // The alert is the parent's child: it goes with the parent, and so does this connection.
    QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                     [confirm, confirmed = std::move(confirmed)](QAbstractButton* clicked) {
                         if (clicked == confirm)
                             confirmed();
                     });
    alert->open();
    return alert;
}

}  // namespace ui
