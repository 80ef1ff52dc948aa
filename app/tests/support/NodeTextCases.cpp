/*
 * Supplies names as pairs of what a node sends and what a reader should see, and checks shown text
 * against them. misreading first renders the text as the widget would, so that a name taken for
 * markup comes out changed. It then looks for the isolated name, and last for direction controls
 * left outside it.
 */
#include "NodeTextCases.h"

#include <QTextDocument>

namespace apptest {

namespace {
constexpr QChar fsi(0x2068);
constexpr QChar pdi(0x2069);
}  // namespace

QString isolated(const QString& name) { return fsi + name + pdi; }

QList<HostileName> hostileNames()
{
    const QString longName =
        QStringLiteral("Workstation in the back office on the second floor ").repeated(4);
    // In these samples the direction controls vanish from the visible form, while NUL, ESC, the
    // newline and U+0085 each become U+FFFD. Markup and entities are expected letter for letter,
    // not interpreted.
    return {
        {"markup", QStringLiteral("<b>Attic</b> Tower"), QStringLiteral("<b>Attic</b> Tower")},
        {"entity", QStringLiteral("Tom &amp; Jerry&#33;"), QStringLiteral("Tom &amp; Jerry&#33;")},
        {"right-to-left override", QStringLiteral("\u202Eevil"), QStringLiteral("evil")},
        {"embeddings", QStringLiteral("a\u202Bb\u202Cc\u202Ad"), QStringLiteral("abcd")},
        {"isolates", QStringLiteral("x\u2067y\u2069\u2066z\u2068"), QStringLiteral("xyz")},
        {"controls",
         QStringLiteral("Nul") + QChar(0) + QStringLiteral("Esc") + QChar(0x1B)
             + QStringLiteral("[31mLine\nEnd") + QChar(0x85),
         QStringLiteral("Nul\uFFFDEsc\uFFFD[31mLine\uFFFDEnd\uFFFD")},
        {"combining marks", QStringLiteral("Cafe\u0301 Ba\u0308r"), QStringLiteral("Cafe\u0301 Ba\u0308r")},
        {"right-to-left letters", QStringLiteral("\u05E9\u05DC\u05D5\u05DD 2"),
         QStringLiteral("\u05E9\u05DC\u05D5\u05DD 2")},
        {"long", longName, longName},
    };
}

QString renderedText(const QString& text, bool richText)
{
    if (!richText)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

QString renderedToolTip(const QString& tip) { return renderedText(tip, Qt::mightBeRichText(tip)); }

QString misreading(const QString& shown, bool richText, const QString& visible)
{
    const QString read = renderedText(shown, richText);
    const QString isolatedName = isolated(visible);
    if (!read.contains(isolatedName))
        return QStringLiteral("reads \"%1\", not the isolated \"%2\"").arg(read, visible);
    // The isolated names are cut out first, so that their own U+2068 and U+2069 are not taken for
    // stray controls.
    QString outside = read;
    outside.replace(isolatedName, QString());
    for (const QChar c : std::as_const(outside))
        if ((c >= QChar(0x202A) && c <= QChar(0x202E)) || (c >= QChar(0x2066) && c <= QChar(0x2069)))
            return QStringLiteral("a direction control stands outside the name: \"%1\"").arg(read);
    return {};
}

}  // namespace apptest
