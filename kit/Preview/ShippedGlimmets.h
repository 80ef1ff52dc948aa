#pragma once

#include "kit/Preview/GlimmetDeclaration.h"
#include "kit/Preview/PreviewWindow.h"

#include <QList>
#include <QString>

namespace kit {

// A glimmet whose preview program ships with the kit.
struct ShippedGlimmet {
    QString id;
    QString name;
    GlimmetDeclaration declaration;
    PreviewWindow window;
    QString sourcePath;  // the program's own part, a kit resource
};

// Every shipped glimmet, in catalogue order; "spiral" first.
const QList<ShippedGlimmet>& shippedGlimmets();
// The shipped glimmet with that id, or null.
const ShippedGlimmet* findShippedGlimmet(const QString& id);

}  // namespace kit
