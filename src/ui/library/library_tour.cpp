/*
 * Shows a paged first-run tour of the library: a card with the icon, title and text of one step,
 * dots marking the step, and Skip, Back and Next buttons. The static step table feeds refresh,
 * which rewrites the labels, icon and button texts for m_step. setStep clamps and stores the step,
 * refreshes, then fades the card in. Skip finishes the tour through the notifier, and Next on the
 * last step finishes it and then runs the create action given at construction.
 */
#include "ui/library/library_tour.h"

#include "state/library_tour_notifier.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/mirl_icons.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// One tour page. The icon is a name passed to icons::pixmap.
struct TourStep
{
    QString title;
    QString text;
    QString icon;
};

const std::array<TourStep, LibraryTour::stepCount> &tourSteps()
{
    // Built once on first use; refresh indexes it by the current step.
    static const std::array<TourStep, LibraryTour::stepCount> steps { {
        { u"Bring your songs"_s,
          u"Import ChordPro or plain-text chord sheets, a whole folder or a zip at once. Or "
          u"write a song in the editor."_s,
          u"library_add"_s },
        { u"Any key, any capo"_s,
          u"Open a song to transpose every chord with one tap, or add a capo to see the shapes "
          u"to play."_s,
          u"swap_vert"_s },
        { u"Set lists"_s,
          u"In Playlists, drag songs into order, then swipe from one to the next on stage."_s,
          u"queue_music"_s },
        { u"Keep them safe"_s,
          u"Your songs stay on this device. Back up the whole library to one file from "
          u"Settings."_s,
          u"save"_s },
    } };
    return steps;
}

constexpr int maxWidth = 440;
constexpr int dotSize = 8;

// The four step dots, the current one in the accent colour.
class StepDots : public QWidget
{
public:
    explicit StepDots(const LibraryTour &tour, QWidget *parent) : QWidget(parent), m_tour(tour)
    {
        setObjectName(u"tourDots"_s);
        // Dots plus 8 px gaps: with four steps this is 4 × 8 + 3 × 8 = 56 px wide and 8 px tall.
        setFixedSize(LibraryTour::stepCount * dotSize + (LibraryTour::stepCount - 1) * 8, dotSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MirlPalette palette = MirlPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < LibraryTour::stepCount; ++i) {
            // The step is read from the tour at paint time, so refresh only needs to call update.
            painter.setBrush(i == m_tour.step() ? palette.accent : palette.ruleStrong);
            painter.drawEllipse(QRectF(i * (dotSize + 8), 0, dotSize, dotSize));
        }
    }

private:
    const LibraryTour &m_tour;
};

QPushButton *makeButton(const QString &name, const char *role, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty(roles::property, QString::fromLatin1(role));
    button->setFont(textFont(14, 600));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

LibraryTour::LibraryTour(LibraryTourNotifier &tour, std::function<void()> createAction,
                         QWidget *parent)
    : QWidget(parent), m_tour(tour), m_create(std::move(createAction))
{
    setObjectName(u"libraryTour"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The content sits in a scroll area so it stays reachable in short windows; only vertical
    // scrolling is allowed.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *page = new QWidget();
    page->setObjectName(u"tourPage"_s);
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(24, 24, 24, 24);
    auto *column = new QWidget(page);
    // The column is capped at maxWidth and centred by the row layout around it.
    column->setMaximumWidth(maxWidth);
    centring->addWidget(column);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    // This stretch and the matching one after the buttons centre the content vertically.
    layout->addStretch(1);

    m_progress = new QLabel(column);
    m_progress->setObjectName(u"tourProgress"_s);
    m_progress->setAlignment(Qt::AlignCenter);
    setInk(m_progress, Ink::muted);
    layout->addWidget(m_progress);

    m_card = new QWidget(column);
    m_card->setObjectName(u"tourCard"_s);
    auto *card = new QVBoxLayout(m_card);
    card->setSpacing(12);
    m_icon = new QLabel(m_card);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(m_card);
    m_title->setObjectName(u"tourTitle"_s);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(textFont(22, 700));
    m_text = new QLabel(m_card);
    m_text->setObjectName(u"tourText"_s);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setFont(textFont(15));
    setInk(m_text, Ink::inkSoft);
    card->addWidget(m_icon);
    card->addWidget(m_title);
    card->addWidget(m_text);
    layout->addWidget(m_card);

    m_dots = new StepDots(*this, column);
    layout->addWidget(m_dots, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout();
    m_skip = makeButton(u"tourSkipButton"_s, roles::textButton, column);
    m_back = makeButton(u"tourBackButton"_s, roles::textButton, column);
    m_next = makeButton(u"tourNextButton"_s, roles::filledButton, column);
    m_back->setText(u"Back"_s);
    buttons->addWidget(m_skip);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    layout->addLayout(buttons);
    layout->addStretch(1);
    scroll->setWidget(page);

    connect(m_skip, &QPushButton::clicked, this, [this] { m_tour.finish(); });
    // Back needs no lower check: setStep clamps the step, and the button is hidden on the first
    // step.
    connect(m_back, &QPushButton::clicked, this, [this] { setStep(m_step - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_step < stepCount - 1) {
            setStep(m_step + 1);
            return;
        }
        // Finishing may replace this view; the action is kept first.
        const auto create = m_create;
        m_tour.finish();
        // The create action may be empty, in which case finishing the tour is all Next does.
        if (create)
            create();
    });
    // Fills the widgets for the initial step before the tour is first shown.
    refresh();
}

void LibraryTour::setStep(int step)
{
    // An out-of-range or unchanged step does nothing: at step 0, setStep(-1) clamps to 0, equals
    // m_step and returns without refreshing or fading.
    step = qBound(0, step, stepCount - 1);
    if (step == m_step)
        return;
    m_step = step;
    refresh();
    fadeInCard();
}

void LibraryTour::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icon pixmap is drawn in the palette's accent colour, so a style or palette change must
    // redraw it.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        refresh();
}

void LibraryTour::refresh()
{
    const MirlPalette palette = MirlPalette::of(this);
    // at() would throw on a bad index; setStep keeps m_step between 0 and stepCount - 1.
    const TourStep &current = tourSteps().at(static_cast<std::size_t>(m_step));
    m_progress->setText(u"Quick tour · %1 of %2"_s.arg(m_step + 1).arg(stepCount));
    m_progress->setFont(textFont(11, 500));
    m_icon->setPixmap(icons::pixmap(current.icon, palette.accent, 48, icons::IconStyle::filled,
                                    devicePixelRatioF()));
    m_title->setText(current.title);
    m_text->setText(current.text);
    // On the last step Skip reads "Done" and Next reads "Add songs".
    const bool last = m_step == stepCount - 1;
    m_skip->setText(last ? u"Done"_s : u"Skip"_s);
    m_back->setVisible(m_step > 0);
    m_next->setText(last ? u"Add songs"_s : u"Next"_s);
    m_dots->update();
}

void LibraryTour::fadeInCard()
{
    // Each step gets a fresh effect. Setting it makes the widget delete any previous effect, and
    // that effect's animation with it.
    auto *effect = new QGraphicsOpacityEffect(m_card);
    m_card->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Queued: dropping the effect deletes the animation, which is still emitting.
    connect(
        fade, &QPropertyAnimation::finished, m_card,
        [card = m_card, effect] {
            // A later step may install a newer effect before this queued call runs, so only this
            // animation's own effect is removed.
            if (card->graphicsEffect() == effect)
                card->setGraphicsEffect(nullptr);
        },
        Qt::QueuedConnection);
    fade->start();
}

} // namespace mirl
