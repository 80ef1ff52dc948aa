#pragma once

#include <QList>
#include <QString>

// The application's own sources, for tests that check what the code names (string keys,
// symbol names) against the tables that must hold them.
struct AppSource {
    QString path;  // relative to the source tree, e.g. "app/MainView.cpp"
    QString text;  // with whole-line comments removed: they document, they do not use
};

// Every .cpp and .h under app/, tests excluded.
QList<AppSource> appSources();
