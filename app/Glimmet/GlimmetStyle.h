#pragma once

#include <QColor>
#include <QSize>

// The Glimmet page's metrics and fixed colours (its type is style::type).
namespace style::glimmet {

inline constexpr int stageHeight = 140;
inline constexpr qreal stageRadius = 10;
// The empty-pool capsule.
inline const QColor emptyPoolText = QColor::fromRgbF(1.0f, 0.85f, 0.55f);
inline const QColor emptyPoolFill = QColor::fromRgbF(0.25f, 0.17f, 0.02f, 0.85f);
inline const QColor emptyPoolBorder = QColor::fromRgbF(0.85f, 0.6f, 0.2f, 0.8f);

// The grid's columns: max(2, trunc((width + 12) / 148)), 12 points apart.
inline constexpr int cardStride = 148;
inline constexpr int cardSpacing = 12;
inline constexpr int gridSidePadding = 20;
inline constexpr int gridTopPadding = 12;
inline constexpr int sectionSpacing = 10;
inline constexpr int initialGridWidth = 620;
inline constexpr double pictureAspect = 2.1;
inline constexpr int cardPadding = 5;
inline constexpr int keyboardRingOutset = 3;
inline constexpr qreal cardRadius = 10;
inline constexpr qreal pictureRadius = 6;
inline constexpr qreal selectedFillAlpha = 0.10;
inline constexpr qreal flashAlpha = 0.28;
// A card in a disabled grid (the link is down) is painted at this strength, like other controls.
inline constexpr qreal disabledCardOpacity = 0.5;

// The error screen: a centred column of the symbol, the title, the message, the notices and
// Reload, at most `width` wide with its padding.
struct ErrorStateStyle {
    int padding = 24;
    int width = 480;
    int spacing = 10;
    int symbolSize = 30;
    int lockSymbolSize = 12;
};
inline constexpr ErrorStateStyle errorState{};

// The customise popover: its frame, the style tab, the palette list and the palette editor.
struct CustomiseStyle {
    int width = 360;
    int maxHeight = 460;
    int padding = 12;  // of the header and of the scrolled content
    int headerSpacing = 8;

    int styleSpacing = 10;
    int sliderRowSpacing = 2;

    int listSpacing = 8;
    int randomTextSpacing = 2;
    int randomMinGap = 8;
    int rowSpacing = 8;
    int nameBadgeSpacing = 4;
    int addTopSpace = 4;
    int addSpacing = 8;
    int markSize = 16;
    QSize swatch{44, 16};
    int swatchCells = 6;
    qreal swatchBorderAlpha = 0.15;

    int editorPadding = 10;
    int editorColumnSpacing = 12;
    int editorRowSpacing = 8;
    qreal editorRadius = 8;
    qreal editorFillAlpha = 0.05;
    qreal editorBorderAlpha = 0.10;
    int wellSpacing = 8;
    int buttonSpacing = 6;
    int smallButtonPadX = 10;
    int smallButtonPadY = 4;
};
inline constexpr CustomiseStyle customise{};

}  // namespace style::glimmet
