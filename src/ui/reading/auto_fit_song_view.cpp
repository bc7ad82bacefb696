/*
 * Fits a song sheet to an available height on a background thread, then shows the result in an
 * inner SongView. fitTo starts a run of AutoFit over full song layouts when the width, height, fit
 * key or sheet content has changed. takeOutcome then installs the chosen size, the column count
 * and the layout that was already computed. sheetHash fingerprints everything drawn, so edits to
 * the content cause a refit. Each run carries a generation number and a shared cancel flag: a
 * newer fitTo cancels the older run and ignores its result, while the last shown layout stays held
 * in the view.
 */
#include "ui/reading/auto_fit_song_view.h"

#include "domain/log_categories.h"
#include "ui/async/background_task.h"
#include "ui/async/on_finished.h"
#include "ui/reading/song_view.h"

#include <QLoggingCategory>
#include <QResizeEvent>

#include <algorithm>
#include <map>
#include <utility>

namespace mirl {

std::size_t sheetHash(const Song &song)
{
    std::size_t seed = 0;
    // Every drawn piece is folded into one seed: labels, comments, line styles, fragment counts,
    // chords rendered with sharps, annotations and texts.
    const auto mix = [&seed](std::size_t value) { seed = qHashMulti(seed, value); };
    for (const SongSection &section : song.sections()) {
        mix(qHash(section.label().value_or(QString())));
        // The presence flag tells a missing label from an empty one, since both hash the same
        // string.
        mix(section.label() ? 1 : 0);
        for (const SongLine &line : section.lines()) {
            mix(qHash(line.comment().value_or(QString())));
            mix(std::size_t(line.style()));
            mix(line.fragments().size());
            for (const LineFragment &fragment : line.fragments()) {
                mix(fragment.chord() ? qHash(fragment.chord()->render(Accidental::sharp)) : 0);
                mix(qHash(fragment.annotation().value_or(QString())));
                mix(qHash(fragment.text()));
            }
        }
    }
    return seed;
}

FitProbe probeOf(const SongLayout &layout)
{
    // Comments may wrap: only the lines whose wrapping costs the reader count.
    QList<qreal> widths;
    qsizetype line = 0;
    // line advances for every element except labels and tab blocks, comments included, so it
    // indexes naturalLineWidths. A comment skips its width but still moves the index: for lyric,
    // comment, chord, the widths at indexes 0 and 2 are taken.
    for (const SongLayout::ElementKind kind : layout.elements()) {
        if (kind == SongLayout::ElementKind::sectionLabel
            || kind == SongLayout::ElementKind::tabBlock)
            continue;
        if (kind != SongLayout::ElementKind::comment && line < layout.naturalLineWidths().size())
            widths.append(layout.naturalLineWidths().at(line));
        ++line;
    }
    return FitProbe { layout.height(), widths, layout.wrapsLines() };
}

// fit is taken by value because the run changes it on the worker thread; the changed copy returns
// in outcome.fit for the UI thread to adopt.
FitOutcome fitSong(AutoFit fit, const Song &song, const SongLayoutOptions &sheet,
                   qreal availableHeight, const std::atomic_bool &cancelled)
{
    const auto layoutAt = [&](qreal fontSize, int columns) {
        SongLayoutOptions options = sheet;
        options.fontSize = fontSize;
        options.columns = columns;
        return SongLayout::compute(song, options);
    };
    // Every trial, so the sheet chosen in the end (always one of them) is not laid out again.
    std::map<std::pair<int, qreal>, SongLayout> trials;
    FitOutcome outcome;
    outcome.result = fit.run(sheet.width, availableHeight, [&](qreal fontSize, int columns) {
        // An empty probe has zero height, which makes AutoFit mark the run failed and return none.
        if (cancelled.load(std::memory_order_relaxed))
            return FitProbe {}; // no height: the run stops without a result
        const SongLayout probe = layoutAt(fontSize, columns);
        // Every layout is kept under its (columns, size) key, so the chosen one can usually be
        // taken from here rather than laid out again.
        trials.insert_or_assign(std::make_pair(columns, fontSize), probe);
        return probeOf(probe);
    });
    // A cancelled run leaves the layout empty even if a result came back.
    if (outcome.result && !cancelled.load(std::memory_order_relaxed)) {
        const FitResult result = *outcome.result;
        const auto trial = trials.find(std::make_pair(result.columns, result.fontSize));
        if (trial != trials.end())
            outcome.layout = trial->second;
        else
            outcome.layout = layoutAt(result.fontSize, result.columns);
    }
    outcome.fit = std::move(fit);
    return outcome;
}

AutoFitSongView::AutoFitSongView(QWidget *parent) : QWidget(parent), m_view(new SongView(this))
{
    m_view->setObjectName(QStringLiteral("fittedSongView"));
    m_view->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

AutoFitSongView::~AutoFitSongView()
{
    // A fit still running stops at its next layout; its result goes nowhere.
    if (m_cancel)
        m_cancel->store(true);
    // Waits for every run still going, so none finishes after the widget is gone.
    for (QFuture<FitOutcome> &running : m_running)
        running.waitForFinished();
}

void AutoFitSongView::setSong(const Song &song)
{
    // A different song object drops the held layout, which belongs to the old song; the same
    // object keeps it until the refit.
    if (!song.isSameObject(m_song))
        m_shownLayout.reset();
    m_song = song;
    m_songHash = sheetHash(song);
    m_view->setSong(song);
    updateGeometry();
}

void AutoFitSongView::setPreferFlats(bool preferFlats)
{
    m_preferFlats = preferFlats;
    m_view->setPreferFlats(preferFlats);
    updateGeometry();
}

void AutoFitSongView::setChordNotation(ChordNotation notation, PitchClass tonic)
{
    m_notation = notation;
    m_tonic = tonic;
    m_view->setChordNotation(notation, tonic);
    updateGeometry();
}

void AutoFitSongView::setAvailableHeight(qreal height)
{
    m_availableHeight = height;
}

void AutoFitSongView::setFitKey(const FitKey &key)
{
    m_key = key;
}

void AutoFitSongView::fitTo(int width)
{
    // Returns early when nothing that affects the fit has changed. setAvailableHeight and
    // setFitKey only store their values, so they take effect at the next fitTo.
    if (width == m_lastWidth && m_availableHeight == m_lastHeight && m_lastKey == m_key
        && m_lastSongHash == m_songHash)
        return;
    m_lastWidth = width;
    m_lastHeight = m_availableHeight;
    m_lastKey = m_key;
    m_lastSongHash = m_songHash;

    if (m_cancel)
        m_cancel->store(true);
    m_cancel = std::make_shared<std::atomic_bool>(false);
    const std::uint64_t generation = ++m_generation;
    // wasMeasuring stops measuringChanged(true) from being emitted again when a new run replaces
    // one still going.
    const bool wasMeasuring = std::exchange(m_measuring, true);
    // Until the result arrives the last sheet stays, whatever the new width: laying a long
    // song out again here would freeze the window. A changed song (new chords after a
    // transposition) is laid out here once at the last size, so what shows is never stale.
    if (m_fit.shown() && m_shownLayout)
        m_view->holdLayout(*m_shownLayout);

    SongLayoutOptions sheet;
    sheet.preferFlats = m_preferFlats;
    sheet.notation = m_notation;
    sheet.tonic = m_tonic;
    sheet.width = std::max(width, 0);
    sheet.dpi = readingScreenDpi();
    const Song song = m_song;
    // The worker gets copies of fit, song, sheet and height, so it reads no member while it runs;
    // cancel is shared so a later fitTo or the destructor can stop it.
    auto work = [fit = m_fit, song, sheet, height = m_availableHeight, cancel = m_cancel] {
        return fitSong(fit, song, sheet, height, *cancel);
    };
    // Finished futures are dropped, so the list holds only runs the destructor may still have to
    // wait for.
    m_running.removeIf([](const QFuture<FitOutcome> &running) { return running.isFinished(); });
    const QFuture<FitOutcome> running = runInBackground(std::move(work));
    m_running.append(running);
    onFinished(
        running, this,
        [this, generation, song](const FitOutcome &outcome) {
            // Runs overtaken by a newer fitTo are ignored, so only the latest result is shown.
            if (generation != m_generation)
                return; // overtaken by a newer fit
            m_measuring = false;
            takeOutcome(outcome, song);
            emit measuringChanged(false);
        },
        [this, generation](const QString &error) {
            if (generation != m_generation)
                return;
            m_measuring = false;
            qCWarning(logs::uiReading) << "fitting the song failed:" << error;
            m_view->releaseLayout();
            emit measuringChanged(false);
        });
    if (!wasMeasuring)
        emit measuringChanged(true);
}

void AutoFitSongView::takeOutcome(const FitOutcome &outcome, const Song &song)
{
    m_view->releaseLayout();
    // With no result, only the held layout is released; size and columns stay as they were.
    if (!outcome.result)
        return; // nothing to measure: the view waits for the next change
    m_fit = outcome.fit;
    const FitResult chosen = m_fit.chosen();
    m_view->setFontSize(chosen.fontSize);
    m_view->setColumns(std::clamp(chosen.columns, 1, m_fit.maxColumns()));
    m_shownLayout.reset();
    // The computed layout is adopted only when the song object was not replaced during the run;
    // otherwise no layout is kept as shown.
    if (outcome.layout && song.isSameObject(m_song)) {
        m_view->adoptLayout(song, *outcome.layout);
        m_shownLayout = outcome.layout;
    }
    m_view->setVisible(m_fit.shown());
    m_view->setGeometry(rect());
    updateGeometry();
    update();
    emit fitted(chosen.columns, chosen.fontSize);
}

int AutoFitSongView::heightForWidth(int width) const
{
    // Before the first resolved fit the widget asks for no height.
    return m_fit.shown() ? m_view->heightForWidth(width) : 0;
}

QSize AutoFitSongView::sizeHint() const
{
    return m_fit.shown() ? m_view->sizeHint() : QSize(0, 0);
}

void AutoFitSongView::resizeEvent(QResizeEvent *event)
{
    // Refits on every resize; fitTo itself skips unchanged widths.
    fitTo(event->size().width());
    m_view->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace mirl
