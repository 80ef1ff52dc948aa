#pragma once

#include "kit/Glimmets/GlimmetPicker.h"

#include <QStringList>

// The notices of the catalogue as texts, in the order the popover lists them.
QStringList noticeTexts(const kit::GlimmetPicker& picker);
// The notices to count: newer built-ins, skipped glimmets and, while ready, a missing choice.
int noticeCount(const kit::GlimmetPicker& picker);
// The notice for one glimmet the catalogue skipped.
QString skippedNoticeText(const kit::SkippedGlimmet& skipped);
