/*
 * Lays out glimmet cards in a favourites and an others section, and builds card widgets only near
 * the visible part. setPicker() and setSearch() work out the lists, layoutContent() computes a
 * rectangle for every glimmet, and refreshCards() then creates, updates or drops cards to match.
 * Hover, focus, scrolling and key presses change a little state and call refreshCards() again, so
 * a card's look comes from inputsFor() alone. Choosing and starring only start tasks on the model;
 * their result shows when a new picker is set.
 */
#include "Glimmet/GlimmetGrid.h"

#include "Appearance.h"
#include "Glimmet/GlimmetStyle.h"
#include "Glimmet/GlimmetSubjects.h"
#include "Glimmet/PickerFocus.h"
#include "L10n.h"
#include "Style.h"
#include "Symbol.h"
#include "Tasks.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Preview/PreviewPrograms.h"
#include "ui/Tone.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVariantAnimation>

namespace {

namespace g = style::glimmet;

// The subtitle label is handed back through the last parameter, because its text depends on the
// choice mode and setPicker() fills it in later.
QWidget* makeHeader(QWidget* parent, const QString& title, bool favourites, QLabel** subtitle)
{
    auto* header = new QWidget(parent);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    if (favourites) {
        auto* icon = new QLabel(header);
        icon->setObjectName(QStringLiteral("sectionIcon"));
        Appearance::follow(icon, [icon] {
            const int size = int(style::type.headline);
            icon->setPixmap(Symbol::pixmap(u"star.fill", Appearance::primary(icon), QSize(size, size),
                                           icon->devicePixelRatioF()));
        });
        layout->addWidget(icon);
    }
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    titleLabel->setFont(style::font(style::type.headline, QFont::DemiBold));
    layout->addWidget(titleLabel);
    *subtitle = new QLabel(header);
    (*subtitle)->setObjectName(QStringLiteral("sectionSubtitle"));
    // An ignored width hint and the only stretch in the row let the subtitle take whatever the
    // title leaves, so a long text never forces the header wider.
    ui::setTone(*subtitle, ui::Tone::secondary);
    (*subtitle)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(*subtitle, 1);
    header->setAccessibleName(title);
    return header;
}

}  // namespace

// A row has one gap fewer than it has cards, so one spacing is added before dividing by the
// stride. With a spacing of 20 and a stride of 200, for example, a width of 580 gives 600 / 200 =
// 3 columns. The result is at least 2, and the cap is applied before the conversion to int, where
// a huge value would not fit.
int GlimmetGrid::columnsFor(double width)
{
    const double n = std::trunc((width + g::cardSpacing) / g::cardStride);
    return n < 2 ? 2 : int(std::min(n, 1000.0));
}

GlimmetGrid::GlimmetGrid(kit::GlimmetPickerModel& model, kit::PreviewPrograms& programs,
                         PreviewThumbnails& thumbnails, PickerFocus& focus, QWidget* parent)
    : QScrollArea(parent), model_(model), programs_(programs), thumbnails_(thumbnails), focus_(focus)
{
    setObjectName(QStringLiteral("glimmetGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar stays off until layoutContent() decides on it, and that method also sizes the
    // content, hence no automatic resizing.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("glimmetGridContent"));
    favouritesHeader_ =
        makeHeader(content_, L10n::text(u"glimmet.section.favourites"), true, &favouritesSubtitle_);
    favouritesHeader_->setObjectName(QStringLiteral("favouritesHeader"));
    othersHeader_ = makeHeader(content_, L10n::text(u"glimmet.section.others"), false, &othersSubtitle_);
    othersHeader_->setObjectName(QStringLiteral("othersHeader"));
    noFavourites_ = new QLabel(content_);
    noFavourites_->setObjectName(QStringLiteral("noFavourites"));
    noFavourites_->setWordWrap(true);
    ui::setTone(noFavourites_, ui::Tone::secondary);
    noMatch_ = new QLabel(content_);
    noMatch_->setObjectName(QStringLiteral("noMatch"));
    // The message contains the typed search, which must appear literally and not be taken for rich
    // text.
    noMatch_->setTextFormat(Qt::PlainText);
    noMatch_->setWordWrap(true);
    ui::setTone(noMatch_, ui::Tone::secondary);
    setWidget(content_);
    // setWidget() turns on the content's background fill, so turning it off has to come after it.
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);

    scroll_ = new QVariantAnimation(this);
    // Each animated step moves the scroll bar, which reaches scrollContentsBy() and so builds the
    // cards that come near on the way.
    scroll_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(scroll_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });

    focus_.bind(PickerFocus::Target::grid, this);
    connect(&focus_, &PickerFocus::changed, this, &GlimmetGrid::focusArrived);
    connect(&programs_, &kit::PreviewPrograms::programsChanged, this, &GlimmetGrid::refreshCards);
    layoutContent();
}

GlimmetGrid::~GlimmetGrid()
{
    // Cards and the focus report changes while they go; none may reach a grid half gone.
    focus_.disconnect(this);
    programs_.disconnect(this);
    // The map does not own the cards. They are children of the content widget and are deleted with
    // it below, as takeWidget() hands it over to the caller.
    cards_.clear();
    delete takeWidget();
}

void GlimmetGrid::setSearch(const QString& search)
{
    if (search == search_)
        return;
    search_ = search;
    // Runs the stored picker through the same path again. Its favourites are equal before and
    // after, so a search never counts as an answer to a star.
    setPicker(picker_);
}

void GlimmetGrid::setPicker(const kit::GlimmetPicker& picker)
{
    // Taken before picker_ is overwritten, for the comparison at the end.
    const QSet<QString> before = picker_.favourites();
    const bool hadPicker = hasPicker_;
    picker_ = picker;
    hasPicker_ = true;
    const kit::GlimmetSections sections = picker.sections(search_);
    favourites_ = sections.favourites;
    others_ = sections.others;
    // The one flat order that the cursor, the arrow keys and builtCards() work with: favourites
    // first, then the others.
    order_ = favourites_ + others_;

    switch (picker.mode()) {
    case kit::GlimmetChoiceMode::same:
        favouritesSubtitle_->setText(L10n::text(u"glimmet.section.favourites.same"));
        othersSubtitle_->clear();
        noFavourites_->setText(L10n::text(u"glimmet.section.noFavourites"));
        break;
    case kit::GlimmetChoiceMode::randomFavourite:
        favouritesSubtitle_->setText(L10n::text(u"glimmet.section.favourites.randomFavourite"));
        othersSubtitle_->setText(L10n::text(u"glimmet.section.others.randomFavourite"));
        noFavourites_->setText(L10n::text(u"glimmet.section.noFavourites.pool"));
        break;
    case kit::GlimmetChoiceMode::randomAll:
        favouritesSubtitle_->setText(L10n::text(u"glimmet.section.favourites.randomAll"));
        othersSubtitle_->setText(L10n::text(u"glimmet.section.others.randomAll"));
        noFavourites_->setText(L10n::text(u"glimmet.section.noFavourites"));
        break;
    }
    othersSubtitle_->setVisible(!othersSubtitle_->text().isEmpty());
    noMatch_->setText(L10n::format(u"glimmet.search.none", {search_}));
    // Follows the texts, because the heights of headers and wrapped labels depend on them, and
    // precedes favouritesChanged(), which scrolls to the card's new rectangle.
    layoutContent();
    if (hadPicker && before != picker.favourites())
        favouritesChanged(before);
}

void GlimmetGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutContent();
}

bool GlimmetGrid::viewportEvent(QEvent* event)
{
    // The pointer left the grid: whatever card it was on stops playing, even when that card's
    // own leave went missing (a fast move out of the window, a card rebuilt under the pointer).
    if (event->type() == QEvent::Leave)
        setHovered(std::nullopt);
    return QScrollArea::viewportEvent(event);
}

void GlimmetGrid::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    refreshCards();
}

// Computes a rectangle for every listed glimmet, whether or not it has a card, places the headers
// and labels, and returns the height needed. layoutContent() may call it twice with different
// widths; geometry_ is cleared first, so the last call counts.
int GlimmetGrid::placeContent(int viewWidth)
{
    // Before the area is shown or given a size, its width means nothing yet and width_ keeps its
    // earlier value.
    if (isVisible() || testAttribute(Qt::WA_Resized))
        width_ = viewWidth - 2 * g::gridSidePadding;
    const int cols = columns();
    const double cardWidth = std::max(0.0, (width_ - g::cardSpacing * (cols - 1)) / cols);
    const int cardHeight = GlimmetCard::cardHeight(cardWidth, style::font(style::type.body, QFont::DemiBold));
    const int left = g::gridSidePadding;
    const int innerWidth = std::max(0, int(width_));
    int y = g::gridTopPadding;
    geometry_.clear();

    const auto placeCards = [&](const QList<kit::PickerGlimmet>& list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const int row = int(i / cols);
            const int col = int(i % cols);
            // Each position is computed from the exact card width and rounded only at the end, so
            // errors do not add up. With a width of 600, a spacing of 10 and 3 columns, a card is
            // 193.33 wide and the offsets 0, 203.33 and 406.67 become 0, 203 and 407.
            const double x = left + col * (cardWidth + g::cardSpacing);
            const int top = y + row * (cardHeight + g::cardSpacing);
            // The stored rectangle is the widget's, a ring's width larger than the card on every
            // side.
            geometry_.insert(list[i].id,
                             QRect(int(std::round(x)) - g::keyboardRingOutset, top - g::keyboardRingOutset,
                                   int(std::round(cardWidth)) + 2 * g::keyboardRingOutset,
                                   cardHeight + 2 * g::keyboardRingOutset));
        }
        // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows with 2 gaps. An empty list
        // gives 0 rows and adds no height.
        const int rows = int((list.size() + cols - 1) / cols);
        y += rows * cardHeight + std::max(0, rows - 1) * g::cardSpacing;
    };
    const auto placeHeader = [&](QWidget* header) {
        const int h = header->sizeHint().height();
        header->setGeometry(left, y, innerWidth, h);
        header->show();
        y += h + g::sectionSpacing;
    };

    // Without a search an empty favourites section still appears, with a hint in place of cards.
    // Under a search that matches no favourite it disappears.
    const bool showFavourites = !(favourites_.isEmpty() && !search_.isEmpty());
    favouritesHeader_->setVisible(showFavourites);
    noFavourites_->setVisible(showFavourites && favourites_.isEmpty());
    if (showFavourites) {
        placeHeader(favouritesHeader_);
        if (!favourites_.isEmpty()) {
            placeCards(favourites_);
        } else {
            const int h = noFavourites_->heightForWidth(innerWidth);
            noFavourites_->setGeometry(left, y, innerWidth, h);
            y += h + 4;
        }
        y += g::sectionSpacing;
    }
    othersHeader_->setVisible(!others_.isEmpty());
    if (!others_.isEmpty()) {
        placeHeader(othersHeader_);
        placeCards(others_);
        y += g::sectionSpacing;
    }
    const bool noMatch = order_.isEmpty() && !search_.isEmpty();
    noMatch_->setVisible(noMatch);
    if (noMatch) {
        const int h = noMatch_->heightForWidth(innerWidth);
        noMatch_->setGeometry(left, y, innerWidth, h);
        y += h + g::sectionSpacing;
    }
    // Every block ends with a section spacing and at least one block is always placed, so the last
    // spacing is swapped for the bottom padding.
    return std::max(y - g::sectionSpacing + g::gridTopPadding, 0);
}

// The width the viewport loses to a visible bar. A style whose bar lies wholly over the contents,
// say 12 wide with an overlap of 12, costs nothing.
int GlimmetGrid::barRoom() const
{
    int room = verticalScrollBar()->sizeHint().width();
    if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
        room += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, this);
    return std::max(0, room - style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, this));
}

void GlimmetGrid::layoutContent()
{
    // The bar is decided from the area's own size, never from the viewport that the bar narrows:
    // judged by the viewport, wider cards that need the bar and narrower ones that do not would
    // switch it on and off for ever. Content that fits only at the narrower width keeps that width.
    const QRect area = contentsRect();
    const bool sized = isVisible() || testAttribute(Qt::WA_Resized);
    int viewWidth = sized ? area.width() : viewport()->width();
    int height = placeContent(viewWidth);
    bool bar = false;
    // Say the area is 400 high. If the full width needs 420, the content is placed again with room
    // for a bar. If that needs 450, the bar comes on; if the narrower cards need only 390, it
    // stays off and the narrower width is kept.
    if (sized && height > area.height()) {
        viewWidth = area.width() - barRoom();
        height = placeContent(viewWidth);
        bar = height > area.height();
    }
    content_->resize(viewWidth, height);
    // Switching the policy can resize the viewport and lead back here through resizeEvent(). The
    // area's own size is unchanged by that, so the second run reaches the same decision and it
    // settles.
    const Qt::ScrollBarPolicy policy = bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    refreshCards();
}

GlimmetCard::Inputs GlimmetGrid::inputsFor(const kit::PickerGlimmet& glimmet) const
{
    GlimmetCard::Inputs in;
    in.glimmet = glimmet;
    in.subject = GlimmetSubjects::subject(glimmet, programs_, model_, kit::PreviewPlace::card);
    const auto selected = picker_.selected();
    in.selected = selected && selected->id == glimmet.id;
    const bool gridFocused = focus_.value() == PickerFocus::Target::grid;
    // The pointer wins over the keyboard, and the cursor counts only while the grid has focus.
    // With the pointer on A and the cursor on B, A is animated and B keeps the ring.
    const std::optional<QString> live = hovered_ ? hovered_ : (gridFocused ? cursor_ : std::nullopt);
    in.animated = live == glimmet.id;
    in.keyboard = gridFocused && cursor_ == glimmet.id;
    in.flashing = flashing_ == glimmet.id;
    // Left empty in the other modes, which is different from false.
    if (picker_.mode() == kit::GlimmetChoiceMode::randomFavourite)
        in.inPool = picker_.inPool(glimmet.id);
    return in;
}

GlimmetCard* GlimmetGrid::makeCard(const kit::PickerGlimmet& glimmet)
{
    auto* card = new GlimmetCard(thumbnails_, stills_, content_);
    const QString id = glimmet.id;
    connect(card, &GlimmetCard::hoverEntered, this, [this, id] { setHovered(id); });
    // When the pointer moves straight to another card, that card's enter may come before this
    // leave. The check keeps the late leave from clearing the new card's hover.
    connect(card, &GlimmetCard::hoverLeft, this, [this, id] {
        if (hovered_ == id)
            setHovered(std::nullopt);
    });
    card->show();
    return card;
}

void GlimmetGrid::refreshCards()
{
    // A card's load or preview may report back at once; that asks for another pass, not a nested one.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    do {
        // Cleared before the pass, so that a request made during it is kept and leads to another
        // round.
        refreshAgain_ = false;
        refreshPass();
    } while (refreshAgain_);
    refreshing_ = false;
}

void GlimmetGrid::refreshPass()
{
    // With the bar at 1000 and a view 600 high, the range below starts at 400 and is 1800 high.
    const int top = verticalScrollBar()->value();
    const int viewHeight = viewport()->height();
    // One screenful above and below stays built, so scrolling shows no gaps.
    const QRect near(0, top - viewHeight, content_->width(), 3 * viewHeight);
    QSet<QString> wanted;
    for (const kit::PickerGlimmet& glimmet : order_) {
        const QRect rect = geometry_.value(glimmet.id);
        if (!rect.intersects(near))
            continue;
        wanted.insert(glimmet.id);
        QPointer<GlimmetCard> card = cards_.value(glimmet.id);
        if (!card) {
            card = makeCard(glimmet);
            cards_.insert(glimmet.id, card);
        }
        card->setGeometry(rect);
        // The callbacks hold a copy of the glimmet, and star() negates the copy's isFavourite, so
        // they are renewed whenever the glimmet changes. This must come before set(), after which
        // inputs() already returns the new one.
        if (card->inputs().glimmet != glimmet) {
            card->choose = [this, glimmet] { choose(glimmet); };
            card->star = [this, glimmet] { star(glimmet); };
        }
        card->set(inputsFor(glimmet));
        const kit::PreviewProgramID program = glimmet.programID();
        // A program is requested once, even when several cards share it, because it is marked
        // before its task starts. One that has failed is not requested again.
        if (!loading_.contains(program) && !programs_.program(program) && !programs_.hasFailed(program)) {
            loading_.insert(program);
            runTask(card, programs_.load(program));
        }
    }
    // A copy of the keys, since the loop removes entries from the map.
    const QStringList built = cards_.keys();
    for (const QString& id : built) {
        if (wanted.contains(id))
            continue;
        if (GlimmetCard* card = cards_.take(id)) {
            // A card may be the one whose handler is running: let it finish first.
            card->hide();
            card->deleteLater();
        }
        // A dropped card may never report its leave, so its hover is cleared here.
        if (hovered_ == id)
            hovered_.reset();
    }
}

GlimmetCard* GlimmetGrid::card(const QString& id) const { return cards_.value(id); }

// In display order, leaving out glimmets too far from the view to have a card.
QList<GlimmetCard*> GlimmetGrid::builtCards() const
{
    QList<GlimmetCard*> list;
    for (const kit::PickerGlimmet& glimmet : order_)
        if (GlimmetCard* c = cards_.value(glimmet.id))
            list.append(c);
    return list;
}

QRect GlimmetGrid::cardGeometry(const QString& id) const { return geometry_.value(id); }

void GlimmetGrid::setHovered(std::optional<QString> id)
{
    if (id == hovered_)
        return;
    hovered_ = std::move(id);
    refreshCards();
}

// Taken by value on purpose: refreshCards() may replace the card callback that made this call, and
// with it the glimmet captured there. Moving the cursor lets the arrow keys go on from a clicked
// card.
void GlimmetGrid::choose(kit::PickerGlimmet glimmet)
{
    cursor_ = glimmet.id;
    refreshCards();
    runTask(this, model_.choose(glimmet.id));
}

void GlimmetGrid::star(kit::PickerGlimmet glimmet)
{
    // Remembered until a picker arrives in which this glimmet's membership has changed;
    // favouritesChanged() then scrolls to it and flashes it.
    starred_ = glimmet.id;
    runTask(this, model_.setFavourite(glimmet.id, !glimmet.isFavourite));
}

// Returns -1 both without a cursor and when the search hides its glimmet. The cursor itself is
// kept, so it counts again once the glimmet is listed.
qsizetype GlimmetGrid::cursorIndex() const
{
    if (!cursor_)
        return -1;
    for (qsizetype i = 0; i < order_.size(); ++i)
        if (order_[i].id == *cursor_)
            return i;
    return -1;
}

void GlimmetGrid::focusArrived()
{
    // A cursor still listed is left where it was. Otherwise it goes to the selected glimmet if the
    // search lets it through, else to the first one.
    if (focus_.value() == PickerFocus::Target::grid && cursorIndex() < 0) {
        const auto selected = picker_.selected();
        const bool selectedListed =
            selected && std::any_of(order_.cbegin(), order_.cend(), [&](const kit::PickerGlimmet& g) {
                return g.id == selected->id;
            });
        if (selectedListed)
            cursor_ = selected->id;
        else if (!order_.isEmpty())
            cursor_ = order_.first().id;
        else
            cursor_.reset();
    }
    // Runs for every focus change, since losing focus must also take away the ring and the
    // keyboard's animation.
    refreshCards();
}

void GlimmetGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const bool activate = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool starKey = key == Qt::Key_F;
    if (!arrow && !activate && !starKey) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    // "f" with a modifier passes on (Ctrl+F reaches the search command).
    if (order_.isEmpty() || (starKey && (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)) {
        // Left unaccepted, the event goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    const qsizetype i = cursorIndex();
    if (!arrow && i < 0) {
        // No card carries the ring: show where the cursor is before acting on anything.
        const auto selected = picker_.selected();
        const bool selectedListed =
            selected && std::any_of(order_.cbegin(), order_.cend(), [&](const kit::PickerGlimmet& g) {
                return g.id == selected->id;
            });
        cursor_ = selectedListed ? selected->id : order_.first().id;
        refreshCards();
        scrollToCard(*cursor_, false, stepScrollMs);
        return;
    }
    if (activate) {
        choose(order_.at(i));
        return;
    }
    if (starKey) {
        star(order_.at(i));
        return;
    }
    const int cols = columns();
    const qsizetype step = key == Qt::Key_Left    ? -1
                           : key == Qt::Key_Right ? 1
                           : key == Qt::Key_Up    ? -cols
                                                  : cols;
    // The target is held within the list. With 7 cards in 3 columns, Down from index 5 gives 8 and
    // stops at 6, and Up from 1 gives -2 and stops at 0. Without a listed cursor, counting starts
    // from index 0.
    const qsizetype j = std::clamp<qsizetype>(std::max<qsizetype>(i, 0) + step, 0, order_.size() - 1);
    cursor_ = order_.at(j).id;
    refreshCards();
    scrollToCard(*cursor_, false, stepScrollMs);
}

void GlimmetGrid::favouritesChanged(const QSet<QString>& before)
{
    if (!starred_)
        return;
    const QString s = *starred_;
    // Only a change of this glimmet's own membership answers its star; any other waits on.
    if (before.contains(s) == picker_.favourites().contains(s))
        return;
    starred_.reset();
    // The new layout is already in place, so this scrolls to where the card has moved, not to
    // where it was starred.
    scrollToCard(s, true, flashScrollMs);
    // Stays set for the whole flash, so a card built only while the scroll is under way flashes
    // too.
    flashing_ = s;
    refreshCards();
    QTimer::singleShot(flashMs, this, [this, s] {
        // Another glimmet may have started flashing meanwhile, and this timer must not end its
        // flash.
        if (flashing_ == s) {
            flashing_.reset();
            refreshCards();
        }
    });
}

void GlimmetGrid::scrollToCard(const QString& id, bool centred, int ms)
{
    const QRect rect = geometry_.value(id);
    // An id that is not listed, for example one hidden by the search, has no rectangle.
    if (rect.isNull())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int view = viewport()->height();
    int target = bar->value();
    if (centred) {
        target = rect.center().y() - view / 2;
    } else if (rect.top() < bar->value()) {
        target = rect.top();
    } else if (rect.bottom() > bar->value() + view) {
        // The smallest move that shows the card's last row of pixels: a bottom of 1700 in a view
        // 600 high gives 1101, so the view covers 1101 to 1700.
        target = rect.bottom() - view + 1;
    }
    // Cards near either end cannot be centred, so the target stops at the bar's limits.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    // Stopped even when no new scroll follows, or an earlier one would carry on to its old target.
    scroll_->stop();
    if (target == bar->value())
        return;
    scroll_->setDuration(ms);
    scroll_->setStartValue(bar->value());
    scroll_->setEndValue(target);
    scroll_->start();
}
