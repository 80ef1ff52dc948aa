/*
 * Keeps one static table that ties each tab to its title key, symbol and page factory, and answers
 * lookups from it. The lookups scan it through find() and give an empty string or a null page for
 * a tab without a row. The order of the rows is also the order in which the sidebar lists the tabs
 * and the main view builds its spare pages.
 */
#include "Shell/MainTabs.h"

#include "Arrangement/ArrangementTab.h"
#include "Feedback/FeedbackTab.h"
#include "Glimmet/GlimmetTab.h"
#include "Group/GroupTab.h"
#include "L10n.h"
#include "Settings/SettingsTab.h"
#include "Symbol.h"

namespace MainTabs {

namespace {

// Gives the page constructors one plain function signature, so that the address of each instance
// fits the table's make pointer.
template <typename PageType>
QWidget* make(const AppEnvironment& env, QWidget* parent)
{
    return new PageType(env, parent);
}

const Page* find(MainTab tab)
{
    for (const Page& page : table())
        if (page.tab == tab)
            return &page;
    return nullptr;
}

}  // namespace

const QList<Page>& table()
{
    // Built on the first call and never changed, so the pointers find() returns stay valid. Group
    // must stay the first row: the sidebar writes its badge to row 0.
    static const QList<Page> pages{
        {MainTab::group, QT_TRID_NOOP("tabs.group"), Symbol::name(u"person.2"), &make<GroupTab>},
        {MainTab::arrangement, QT_TRID_NOOP("tabs.arrangement"), Symbol::name(u"rectangle.2.swap"),
         &make<ArrangementTab>},
        {MainTab::glimmet, QT_TRID_NOOP("tabs.glimmet"), Symbol::name(u"circle.hexagongrid"),
         &make<GlimmetTab>},
        {MainTab::settings, QT_TRID_NOOP("tabs.settings"), Symbol::name(u"gearshape"), &make<SettingsTab>},
        {MainTab::feedback, QT_TRID_NOOP("tabs.feedback"), Symbol::name(u"bubble.left"), &make<FeedbackTab>},
    };
    return pages;
}

QList<MainTab> all()
{
    QList<MainTab> tabs;
    for (const Page& page : table())
        tabs.append(page.tab);
    return tabs;
}

QString titleKey(MainTab tab)
{
    const Page* page = find(tab);
    return page ? QString::fromLatin1(page->titleKey) : QString();
}

QString title(MainTab tab) { return L10n::text(titleKey(tab)); }

QString symbol(MainTab tab)
{
    const Page* page = find(tab);
    return page ? page->symbol.toString() : QString();
}

QWidget* makePage(MainTab tab, const AppEnvironment& env, QWidget* parent)
{
    const Page* page = find(tab);
    return page ? page->make(env, parent) : nullptr;
}

QString groupRowAccessibleName(int pendingCount)
{
    if (pendingCount < 1)
        return title(MainTab::group);
    return L10n::counted(u"tabs.group.requests", pendingCount);
}

}  // namespace MainTabs
