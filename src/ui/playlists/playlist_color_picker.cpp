/*
 * Builds the "Playlist colour" modal and hands back its answer as a future. A test answer queued
 * for the playlistColour question is returned at once, with no widgets built. Otherwise a panel
 * holds a grid of round swatches and a Cancel button, and the panel is shown in a centred
 * ModalOverlay. The grid starts with a "Default" swatch, followed by one swatch per playlist
 * colour. A swatch click finishes the overlay with that swatch's stored name, and Cancel finishes
 * it with an empty answer. choiceFrom turns either answer into the optional choice the caller
 * receives.
 */
#include "ui/playlists/playlist_color_picker.h"

#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/playlists/playlist_color.h"
#include "ui/theme/app_theme.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Each swatch is a 40 px square, with a 12 px gap, six to a row. The Default swatch plus the ten
// colours make 11 swatches, so the grid has one row of six and one row of five.
constexpr int swatchSize = 40;
constexpr int swatchGap = 12;
constexpr int swatchesPerRow = 6;

// One round swatch; `colorName` empty stands for the default colour.
class ColorSwatch : public QAbstractButton
{
public:
    // An empty colorName becomes the "Default" swatch. For any other name, fromName's result is
    // dereferenced, so the name must be one that playlist_colors::name produces.
    ColorSwatch(const QString &colorName, bool current, QWidget *parent)
        : QAbstractButton(parent), m_colorName(colorName), m_current(current)
    {
        setObjectName(u"swatch_"_s + (colorName.isEmpty() ? u"default"_s : colorName));
        setFixedSize(swatchSize, swatchSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(colorName.isEmpty()
                       ? u"Default"_s
                       : playlist_colors::label(*playlist_colors::fromName(colorName)));
        setAccessibleName(toolTip());
        setProperty("current", current); // what the ring shows, for tests and accessibility
    }

    QString colorName() const { return m_colorName; }
    bool isCurrent() const { return m_current; }

protected:
    // The fill is the colour's shade for the current palette, or the accent colour for the Default
    // swatch. The circle is inset 1.5 px so the 3 px ring, which is stroked centred on its edge,
    // stays inside the 40 px widget. The focus outline uses the outermost half pixel.
    void paintEvent(QPaintEvent *) override
    {
        const MirlPalette palette = MirlPalette::of(this);
        const auto known = playlist_colors::fromName(m_colorName);
        const QColor fill = known ? playlist_colors::resolve(*known, palette) : palette.accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(m_current ? QPen(palette.ink, 3) : Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
        if (m_current) {
            QPen mark(palette.onAccent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(mark);
            painter.setBrush(Qt::NoBrush);
            QPainterPath path;
            // The check mark's three points are fractions of the circle. For the 37 px circle the
            // first point lies at about (1.5 + 11.1, 1.5 + 19.2), i.e. (12.6, 20.7).
            path.moveTo(circle.left() + circle.width() * 0.30,
                        circle.top() + circle.height() * 0.52);
            path.lineTo(circle.left() + circle.width() * 0.44,
                        circle.top() + circle.height() * 0.66);
            path.lineTo(circle.left() + circle.width() * 0.70,
                        circle.top() + circle.height() * 0.36);
            painter.drawPath(path);
        }
        if (hasFocus()) {
            painter.setPen(QPen(palette.accent, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    QString m_colorName;
    bool m_current;
};

// An invalid variant (Cancel, Escape or a click outside) gives no choice. An empty string gives a
// choice with no colour, meaning Default. Any other string is passed through as the colour name
// without checking it.
std::optional<PlaylistColorChoice> choiceFrom(const QVariant &answer)
{
    if (!answer.isValid())
        return std::nullopt;
    const QString name = answer.toString();
    return PlaylistColorChoice { name.isEmpty() ? std::nullopt : std::optional(name) };
}

} // namespace

QFuture<std::optional<PlaylistColorChoice>> pickPlaylistColor(QWidget *context,
                                                              const std::optional<QString> &current)
{
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::playlistColour))
        return answeredAtOnce(choiceFrom(*answer));

    auto *panel = new QWidget();
    QVBoxLayout *layout = dialogColumn(panel, u"dialogPanel"_s);
    addDialogTitle(layout, u"Playlist colour"_s, panel);

    auto *grid = new QGridLayout();
    grid->setSpacing(swatchGap);
    // An unknown stored name marks no swatch; no name marks "Default".
    const auto currentColor = playlist_colors::fromName(current);
    QList<ColorSwatch *> swatches;
    swatches.append(new ColorSwatch(QString(), !current.has_value(), panel));
    for (PlaylistColor color : playlist_colors::all()) {
        swatches.append(
            new ColorSwatch(playlist_colors::name(color), currentColor == color, panel));
    }
    // Swatches fill the grid row by row. For example, i = 7 lands at row 7 / 6 = 1, column 7 % 6 =
    // 1.
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        grid->addWidget(swatches[i], static_cast<int>(i / swatchesPerRow),
                        static_cast<int>(i % swatchesPerRow));
    }
    layout->addLayout(grid);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    auto *cancel = dialogButton(u"Cancel"_s, u"cancelButton"_s, roles::textButton, panel);
    actions->addWidget(cancel);
    layout->addLayout(actions);

    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"colorPickerDialog"_s);
    // Focus falls back to the Default swatch when no swatch is current, e.g. for an unknown stored
    // name.
    ColorSwatch *focus = swatches.first();
    for (ColorSwatch *swatch : swatches) {
        if (swatch->isCurrent())
            focus = swatch;
        // The Default swatch answers with an empty name, which choiceFrom maps to a choice with no
        // colour.
        QObject::connect(swatch, &QAbstractButton::clicked, overlay,
                         [overlay, swatch] { overlay->finish(swatch->colorName()); });
    }
    overlay->setInitialFocus(focus);
    // The empty answer from Cancel is mapped by choiceFrom to no choice, the same outcome as
    // Escape or a click outside.
    QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish({}); });
    return overlay->openForAnswer<std::optional<PlaylistColorChoice>>(choiceFrom);
}

} // namespace mirl
