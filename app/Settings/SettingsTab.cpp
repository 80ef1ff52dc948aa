#include "Settings/SettingsTab.h"

#include "L10n.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsTab::SettingsTab(const AppEnvironment&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsTab"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(L10n::text(u"tabs.settings"), this);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setAlignment(Qt::AlignCenter);
    QPalette p = title->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(0.55f);
    p.setColor(QPalette::WindowText, c);
    title->setPalette(p);
    layout->addWidget(title, 0, Qt::AlignCenter);
}
