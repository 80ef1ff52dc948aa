#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QSize>

class QWidget;

// The type, alpha, radius and spacing vocabulary of the app's painted widgets, named once.
// Colours that follow light and dark come from Appearance and StatusColors; these are the
// amounts applied to them.
namespace style {

// Fades and slides of the shell (skipped when motion is reduced).
inline constexpr int animationMs = 250;

// The type scale of every page, in logical pixels (headline is set semibold).
struct TypeScale {
    qreal largeTitle = 26;
    qreal title2 = 17;
    qreal title3 = 15;
    qreal headline = 13;
    qreal body = 13;
    qreal callout = 12;
    qreal caption = 11;
    qreal caption2 = 10;
    qreal smallControl = 11;  // the title of a small-size control
};
inline constexpr TypeScale type{};

// The reading column that the Group, Settings and Feedback pages centre.
struct ColumnStyle {
    int maxWidth = 660;
    QMargins padding{24, 22, 24, 22};
};
inline constexpr ColumnStyle column{};

// The application font at a size in logical pixels (fractions allowed).
QFont font(qreal pixels, QFont::Weight weight = QFont::Normal);
// Sets a label's text colour through its palette.
void setTextColor(QWidget* widget, const QColor& color);
QColor withAlpha(QColor color, qreal alpha);
// The faintest foreground: the primary colour at 30 %.
QColor tertiary(const QWidget* widget);

struct PanelStyle {
    qreal radius = 10;
    qreal fillAlpha = 0.04;    // of the primary foreground
    qreal borderAlpha = 0.11;  // of the primary foreground
    qreal borderWidth = 1;
    QMargins padding{12, 10, 12, 10};
    int spacing = 8;
};
inline constexpr PanelStyle panel{};

struct IconButtonStyle {
    QSize size{24, 22};
    qreal hoverAlpha = 0.08;
    qreal pressedAlpha = 0.14;
    qreal radius = 6;
    int glyph = 12;
    qreal disabledOpacity = 0.5;
    qreal focusRingWidth = 1.5;
};
inline constexpr IconButtonStyle iconButton{};

struct DividerStyle {
    qreal alpha = 0.12;
    int thickness = 1;
};
inline constexpr DividerStyle divider{};

struct SwitchStyle {
    QSize track{32, 18};
    qreal knobInset = 2;
    qreal offTrackAlpha = 0.18;  // of the primary foreground
    qreal disabledOpacity = 0.45;
    qreal focusRingWidth = 2;
};
inline constexpr SwitchStyle switchControl{};

// A slider's focus ring, around its handle.
struct SliderStyle {
    qreal focusRingWidth = 2;
    qreal focusRingAlpha = 0.6;  // of the accent colour
};
inline constexpr SliderStyle slider{};

// A segmented control (the glimmet modes, the popover's tabs): a tinted track holding raised
// segments in body type, the checked one in the button colour and the semibold face.
struct SegmentedStyle {
    int segmentPadX = 10;
    int segmentPadY = 3;
    int trackPadding = 2;
    qreal trackRadius = 7;
    qreal segmentRadius = 5;
    qreal trackFillAlpha = 0.07;
    qreal trackBorderAlpha = 0.10;
    qreal shadowAlpha = 0.18;
    qreal disabledOpacity = 0.5;
};
inline constexpr SegmentedStyle segmented{};

struct WarningRowStyle {
    int iconColumn = 13;
    int iconSize = 10;
    int maxLines = 3;
};
inline constexpr WarningRowStyle warningRow{};

// The sidebar's status card: the status row, the device rows, the notes and the bottom bar.
struct StatusCardStyle {
    QMargins content{8, 6, 4, 5};
    int spacing = 2;  // between the card's rows, and between device or warning rows
    QMargins statusRow{3, 2, 2, 2};
    int statusSpacing = 6;  // from the dot to the text
    int dotSize = 8;
    QMargins note{17, 0, 2, 0};  // notes and the failure line, under the status text
    QMargins bottomBar{3, 1, 0, 0};
    int onlineSpacing = 4;
    QSize onlineSymbol{13, 10};
    int barButtonGap = 4;
    QMargins deviceRow{1, 0, 2, 0};
    int deviceSpacing = 4;
    QSize deviceSymbol{13, 11};
    QSize deviceGlyph{11, 10};
    qreal tagPixels = 9.5;
    QMargins tagPadding{4, 0, 4, 0};
    qreal tagFillAlpha = 0.09;
    qreal tagRadius = 4;
    // The card's shade of black under the sidebar's list.
    qreal shadeDarkAlpha = 0.12;
    qreal shadeLightAlpha = 0.04;
};
inline constexpr StatusCardStyle statusCard{};

// The Group page: its sections, cards, rows and tiles, and the fonts they use.
struct GroupStyle {
    int sectionSpacing = 20;  // between the column's sections
    int titleSpacing = 8;     // from a section's title to its panel

    int cardPadding = 12;
    int cardIconWidth = 27;
    int cardIconSpacing = 9;
    int cardTextSpacing = 4;
    int cardControlSpacing = 8;
    int cardMinGap = 10;  // between the texts and the controls in one row
    int cardStackSpacing = 10;
    qreal cardRadius = 10;
    qreal cardFillAlpha = 0.11;
    qreal cardBorderAlpha = 0.35;
    qreal cardHighlightAlpha = 0.9;
    qreal cardBorderWidth = 1;
    qreal cardHighlightWidth = 2;

    QMargins codePadding{8, 5, 8, 5};
    qreal codeRadius = 6;
    qreal codeFillAlpha = 0.08;

    int rowInset = 12;
    int rowSpacing = 12;
    int rowTextSpacing = 3;
    int statusColumnWidth = 170;
    int actionColumnWidth = 110;
    int statusSpacing = 6;
    int dotSize = 7;
    qreal offlineOpacity = 0.5;

    int deviceTile = 32;
    qreal deviceRadius = 8;
    qreal deviceFillAlpha = 0.06;

    int thisMacInset = 14;
    int thisMacSpacing = 14;
    int thisMacTextWidth = 210;
    int actionTopInset = 7;
    int networkNameMaxWidth = 110;
    int networkSpacing = 6;  // between the address list and the caption
    int addressSpacing = 6;
    int addressRowSpacing = 2;
    int copyButtonSize = 14;
    qreal copyGlyphPixels = 11;

    QFont headline() const { return font(type.headline, QFont::DemiBold); }
    QFont callout() const { return font(type.callout); }
    QFont caption() const { return font(type.caption); }
    QFont name() const { return font(type.headline, QFont::Medium); }
    // Monospaced letters or digits (captions, countdowns, addresses) at a size.
    QFont monospaced(qreal pixels, QFont::Weight weight = QFont::Normal) const;
    QFont codeFont() const { return monospaced(type.title3, QFont::DemiBold); }
};
inline constexpr GroupStyle group{};

struct OnboardingStyle {
    int columnWidth = 540;
    QMargins page{40, 24, 40, 24};
    int spacing = 14;
    int headerSpacing = 6;
    int iconSize = 64;
    qreal symbolPixels = 20;  // title 3 symbols in their 32-point frame
    int buttonsTopPadding = 6;
    int largeControlHeight = 28;
    // The checklist card.
    qreal cardRadius = 10;
    qreal cardFillAlpha = 0.05;
    qreal cardBorderAlpha = 0.10;
    qreal blockedOpacity = 0.4;  // while a move comes first
    // Rows.
    QMargins row{14, 12, 14, 12};
    int rowSpacing = 12;
    int tileSize = 32;
    qreal tileRadius = 7;
    qreal tileFillAlpha = 0.08;
    int textSpacing = 2;
    int trailingGap = 12;
    int trailingSpacing = 4;  // note above its button
    int spinnerSpacing = 8;
    // The move card, in the error colour.
    qreal moveFillAlpha = 0.14;
    qreal moveBorderAlpha = 0.45;
};
inline constexpr OnboardingStyle onboarding{};

struct FeedbackStyle {
    int sectionSpacing = 14;
    int groupSpacing = 6;
    // Fields: the message editor, the e-mail field, thumbnails and the add tile.
    qreal fieldRadius = 8;
    qreal fieldFillAlpha = 0.05;
    qreal fieldBorderAlpha = 0.11;
    int editorHeight = 154;
    int editorPadding = 8;
    int emailWidth = 235;
    QMargins emailPadding{8, 6, 8, 6};
    QSize thumbnail{104, 74};
    int thumbnailSpacing = 10;
    int removeCircle = 18;
    int removeInset = 4;
    int readingSpinner = 18;
    qreal tileFillAlpha = 0.03;
    qreal tileTargetedFillAlpha = 0.12;  // of the accent colour
    qreal tileDashAlpha = 0.34;
    qreal tileSymbolPixels = 17;
    int tilePadding = 8;
    QMargins footerPadding{24, 8, 24, 8};
    int footerSpacing = 12;
    int confirmationSpacing = 14;
    qreal confirmationSymbolPixels = 42;
    int confirmationPadding = 24;
    int counterWarningFrom = 4501;
};
inline constexpr FeedbackStyle feedback{};

// The Settings page: a centred column of titled cards of rows.
struct SettingsPageStyle {
    int spacing = 8;
    int sectionGap = 12;     // above each section
    int sectionSpacing = 6;  // title, card and scope caption
    int scopeInset = 4;
    int controlSpacing = 6;  // between a control and its lock glyph
    int rowNoteInset = 14;   // caption lines under a row
    int rowNoteBottom = 8;
    int sliderWidth = 180;
    int addressWidth = 160;
};
inline constexpr SettingsPageStyle settingsPage{};

// A row of an options card: title and caption beside a control.
struct OptionRowStyle {
    QMargins padding{14, 10, 14, 10};
    int spacing = 12;
    int captionSpacing = 2;
    int minimumHeight = 44;
};
inline constexpr OptionRowStyle optionRow{};

// The colour well of a palette slot: a swatch in padding, the accent ring drawn in the padding.
struct SlotWellStyle {
    QSize swatch{38, 20};
    qreal swatchRadius = 4;
    qreal strokeAlpha = 0.25;  // of the primary foreground, inside the swatch's edge
    qreal strokeWidth = 1;
    int padding = 2;
    qreal ringRadius = 6;
    qreal ringWidth = 2;         // in the accent colour, while the well is open
    qreal focusRingAlpha = 0.5;  // of the accent colour, while focused and closed
    qreal focusRingWidth = 1.5;
};
inline constexpr SlotWellStyle slotWell{};

}  // namespace style
