/*
 * Turns what a picker reports about the catalogue into translated notices, and counts them.
 * noticeTexts and noticeCount draw on the same three sources, so the count equals the length of
 * the list; a new kind of notice has to be added to both.
 */
#include "Glimmet/GlimmetNotices.h"

#include "L10n.h"
#include "ui/NodeText.h"

namespace {

QString unknownOr(const std::optional<QString>& version)
{
    return version ? ui::nodeText(*version) : L10n::text(u"glimmet.unknownVersion");
}

bool missingChoice(const kit::GlimmetPicker& picker)
{
    // While the catalogue is loading or unavailable, an absent selection says nothing about the
    // choice, so it is not reported.
    return picker.status() == kit::GlimmetCatalogueStatus::ready && !picker.selected();
}

}  // namespace

QString skippedNoticeText(const kit::SkippedGlimmet& skipped)
{
    return L10n::format(u"glimmet.skipped.message",
                        {ui::nodeText(skipped.name), ui::nodeText(skipped.detail)});
}

int noticeCount(const kit::GlimmetPicker& picker)
{
    return int(picker.newerBuiltins().size() + picker.skipped().size()) + (missingChoice(picker) ? 1 : 0);
}

QStringList noticeTexts(const kit::GlimmetPicker& picker)
{
    QStringList texts;
    if (missingChoice(picker))
        texts << L10n::format(u"glimmet.notices.missing", {ui::nodeText(picker.chosenID())});
    for (const kit::NewerBuiltin& n : picker.newerBuiltins())
        texts << L10n::format(u"glimmet.newer.message",
                              {ui::nodeText(n.name), unknownOr(n.firstVersion), unknownOr(n.secondVersion)});
    for (const kit::SkippedGlimmet& s : picker.skipped())
        texts << skippedNoticeText(s);
    return texts;
}
