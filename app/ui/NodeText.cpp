#include "ui/NodeText.h"

#include <QLabel>
#include <QTextDocument>

namespace ui {

namespace {

constexpr char32_t firstStrongIsolate = 0x2068;
constexpr char32_t popDirectionalIsolate = 0x2069;
constexpr char32_t replacement = 0xFFFD;

// Embeddings and overrides (LRE, RLE, PDF, LRO, RLO), isolates (LRI, RLI, FSI, PDI) and the
// deprecated shaping and swapping controls: each changes how text around it is ordered.
bool isDirectionalControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x206F); }

// C0 and C1 controls, DEL and the line and paragraph separators: nothing a name can draw.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

QString nodeText(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString shown;
    shown.reserve(text.size() + 2);
    shown += QChar(firstStrongIsolate);
    for (const char32_t c : text.toUcs4()) {
        if (isDirectionalControl(c))
            continue;
        const char32_t kept = isControl(c) ? replacement : c;
        const QChar pair[2] = {QChar::highSurrogate(kept), QChar::lowSurrogate(kept)};
        if (QChar::requiresSurrogates(kept))
            shown.append(pair, 2);
        else
            shown += QChar(char16_t(kept));
    }
    shown += QChar(popDirectionalIsolate);
    return shown;
}

QString plainToolTip(const QString& text)
{
    if (text.isEmpty() || !Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setPlainText(QLabel* label, const QString& text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace ui
