#pragma once

#include "Glimmet/GlimmetCard.h"
#include "Glimmet/StillPictures.h"
#include "kit/Glimmets/GlimmetPicker.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <optional>

class PickerFocus;
class PreviewThumbnails;
class QLabel;
class QTimer;
class QVariantAnimation;

namespace kit {
class GlimmetPickerModel;
class PreviewPrograms;
}  // namespace kit

// The scrolling grid of cards: favourites first, then the others, filtered by the search. Cards
// exist only for the rows near the visible area.
class GlimmetGrid : public QScrollArea {
    Q_OBJECT

public:
    GlimmetGrid(kit::GlimmetPickerModel& model, kit::PreviewPrograms& programs, PreviewThumbnails& thumbnails,
                PickerFocus& focus, QWidget* parent = nullptr);
    ~GlimmetGrid() override;

    void setPicker(const kit::GlimmetPicker& picker);
    void setSearch(const QString& search);

    // max(2, trunc((width + 12) / 148)).
    static int columnsFor(double width);
    int columns() const { return columnsFor(width_); }
    double measuredWidth() const { return width_; }

    const std::optional<QString>& hovered() const { return hovered_; }
    const std::optional<QString>& cursor() const { return cursor_; }
    const std::optional<QString>& starred() const { return starred_; }
    const std::optional<QString>& flashing() const { return flashing_; }
    // The glimmets in key order: the favourites, then the others.
    const QList<kit::PickerGlimmet>& order() const { return order_; }
    // The card of a glimmet while it is built, else null.
    GlimmetCard* card(const QString& id) const;
    QList<GlimmetCard*> builtCards() const;
    // Where a glimmet's card stands in the content, whether built or not.
    QRect cardGeometry(const QString& id) const;
    QLabel* noFavouritesText() const { return noFavourites_; }
    QLabel* noMatchText() const { return noMatch_; }
    QWidget* favouritesHeader() const { return favouritesHeader_; }
    QWidget* othersHeader() const { return othersHeader_; }

    // For the flash: how long it stays, and the time scrolls take.
    static constexpr int flashMs = 900;
    static constexpr int stepScrollMs = 150;
    static constexpr int flashScrollMs = 250;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutContent();
    // Places the sections for a viewport of this width; returns the content's height.
    int placeContent(int viewWidth);
    // The width the vertical bar takes from the viewport while it shows.
    int barRoom() const;
    void refreshCards();
    void refreshPass();
    GlimmetCard::Inputs inputsFor(const kit::PickerGlimmet& glimmet) const;
    GlimmetCard* makeCard(const kit::PickerGlimmet& glimmet);
    // By value: the card's action that calls them is replaced while they run.
    void choose(kit::PickerGlimmet glimmet);
    void star(kit::PickerGlimmet glimmet);
    void focusArrived();
    void favouritesChanged(const QSet<QString>& before);
    void scrollToCard(const QString& id, bool centred, int ms);
    qsizetype cursorIndex() const;
    void setHovered(std::optional<QString> id);

    kit::GlimmetPickerModel& model_;
    kit::PreviewPrograms& programs_;
    PreviewThumbnails& thumbnails_;
    PickerFocus& focus_;
    kit::GlimmetPicker picker_;
    bool hasPicker_ = false;
    QString search_;

    std::optional<QString> hovered_;
    std::optional<QString> cursor_;
    std::optional<QString> starred_;
    std::optional<QString> flashing_;
    double width_ = 620;

    QList<kit::PickerGlimmet> favourites_;
    QList<kit::PickerGlimmet> others_;
    QList<kit::PickerGlimmet> order_;
    QHash<QString, QRect> geometry_;  // card widget rectangles in content coordinates
    QHash<QString, QPointer<GlimmetCard>> cards_;
    QSet<kit::PreviewProgramID> loading_;  // program loads started
    StillPictures stills_;

    QWidget* content_ = nullptr;
    QWidget* favouritesHeader_ = nullptr;
    QWidget* othersHeader_ = nullptr;
    QLabel* favouritesSubtitle_ = nullptr;
    QLabel* othersSubtitle_ = nullptr;
    QLabel* noFavourites_ = nullptr;
    QLabel* noMatch_ = nullptr;
    QVariantAnimation* scroll_ = nullptr;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
};
