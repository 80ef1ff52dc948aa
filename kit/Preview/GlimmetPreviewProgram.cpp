/*
 * Puts a glimmet's body between the kit's prelude and main, which are read from the resources on
 * the first call and kept.
 */
#include "kit/Preview/GlimmetPreviewProgram.h"

#include <QFile>

namespace kit {

namespace {

QByteArray readResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QByteArray GlimmetPreviewProgram::assemble(const QByteArray& body)
{
    static const QByteArray prelude = readResource(QStringLiteral(":/kit/programs/prelude.glsl"));
    static const QByteArray main = readResource(QStringLiteral(":/kit/programs/main.glsl"));
    // The newline keeps a body that ends in a line comment from swallowing the first line of main.
    return prelude + body + '\n' + main;
}

}  // namespace kit
