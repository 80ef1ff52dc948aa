/*
 * Shows a code as label text over a rounded fill. setCode() keeps the code as given and derives
 * both the visible text and the accessible name from it.
 */
#include "Group/CodeChip.h"

#include "Appearance.h"
#include "Group/GroupPresentation.h"
#include "L10n.h"
#include "Style.h"
#include "ui/NodeText.h"

#include <QPainter>

CodeChip::CodeChip(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("codeChip"));
    setTextFormat(Qt::PlainText);
    setFont(style::group.codeFont());
    setContentsMargins(style::group.codePadding);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CodeChip::setCode(const QString& code)
{
    // An empty first code equals the initial code_; the text check still lets it through to set
    // the name.
    if (code == code_ && !text().isEmpty())
        return;
    code_ = code;
    const QString shown = group::shownCode(code);
    setText(ui::nodeText(shown));
    setAccessibleName(L10n::format(u"group.request.code", {shown}));
}

void CodeChip::paintEvent(QPaintEvent* event)
{
    {
        // This painter must end with the block, before QLabel opens its own on the same widget.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(style::withAlpha(Appearance::primary(this), style::group.codeFillAlpha));
        p.drawRoundedRect(QRectF(rect()), style::group.codeRadius, style::group.codeRadius);
    }
    QLabel::paintEvent(event);
}
