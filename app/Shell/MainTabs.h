#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class QWidget;
struct AppEnvironment;

// The sidebar's tabs, in the order of their rows.
enum class MainTab { group, arrangement, glimmet, settings, feedback };

namespace MainTabs {

// One row of the page table: what the sidebar shows for a tab and how its page is made.
struct Page {
    MainTab tab;
    const char* titleKey;
    QStringView symbol;
    QWidget* (*make)(const AppEnvironment& env, QWidget* parent);
};

// Every tab's row, in sidebar order.
const QList<Page>& table();

QList<MainTab> all();
QString titleKey(MainTab tab);
QString title(MainTab tab);
QString symbol(MainTab tab);
// A new page for the tab, built with the application's models.
QWidget* makePage(MainTab tab, const AppEnvironment& env, QWidget* parent);
// The accessible name of the Group row for a number of pending join requests.
QString groupRowAccessibleName(int pendingCount);

}  // namespace MainTabs
