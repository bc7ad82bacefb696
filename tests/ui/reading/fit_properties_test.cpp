// Fitting checked as properties over many sheets and window sizes: generated sheets of every
// shape (short and long, narrow and wide lines, sections, choruses, comments, instrumental rows)
// and a few written by hand, each fitted the way the song screen fits it.
#include "domain/chordpro_parser.h"
#include "exchange/embedded_fonts.h"
#include "ui/reading/auto_fit.h"
#include "ui/reading/auto_fit_song_view.h"
#include "ui/reading/song_layout.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <random>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

const QStringList words { u"love"_s,     u"the"_s,  u"river"_s, u"home"_s,    u"night"_s,
                          u"a"_s,        u"runs"_s, u"down"_s,  u"shining"_s, u"we"_s,
                          u"go"_s,       u"over"_s, u"water"_s, u"light"_s,   u"I"_s,
                          u"remember"_s, u"you"_s,  u"and"_s,   u"road"_s,    u"tomorrow"_s };
const QStringList chords { u"G"_s,  u"C"_s,     u"D"_s,     u"Em"_s,  u"Am"_s,     u"F"_s,
                           u"B7"_s, u"Cmaj7"_s, u"Dsus4"_s, u"G/B"_s, u"F#m7b5"_s, u"Bb"_s };

// A random sheet: `seed` decides everything, so a failure names a sheet that can be rebuilt.
QString generatedSheet(unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    // A sheet has a typical line length; some sheets have a few very long lines.
    const int typicalWords = pick(2, 12);
    const int sections = pick(1, 7);
    QString text = u"{title: Sheet %1}\n"_s.arg(seed);
    for (int s = 0; s < sections; ++s) {
        const int kind = pick(0, 5);
        if (kind == 0)
            text += u"{soc}\n"_s;
        else if (kind <= 3)
            text += u"[Verse %1]\n"_s.arg(s + 1);
        const int lines = pick(1, 8);
        for (int l = 0; l < lines; ++l) {
            const int shape = pick(0, 19);
            if (shape == 0) {
                text += u"{c: %1}\n"_s.arg(words.at(pick(0, 19)) + u" slowly"_s);
                continue;
            }
            if (shape == 1) {
                text += u"[%1] | [%2] | (x2)\n"_s.arg(chords.at(pick(0, 11)),
                                                      chords.at(pick(0, 11)));
                continue;
            }
            if (shape == 2) {
                text += u"\n"_s;
                continue;
            }
            const int count = shape == 3 ? typicalWords * 3 : pick(1, typicalWords);
            const bool withChords = shape % 4 != 0;
            QString line;
            for (int w = 0; w < count; ++w) {
                if (withChords && pick(0, 2) == 0)
                    line += u"["_s + chords.at(pick(0, 11)) + u"]"_s;
                line += words.at(pick(0, 19)) + u" "_s;
            }
            text += line.trimmed() + u"\n"_s;
        }
        if (kind == 0)
            text += u"{eoc}\n"_s;
        text += u"\n"_s;
    }
    return text;
}

// Sheets as people write them.
const QStringList handMade {
    // Four lines: short enough to fit whole at a large size.
    u"{title: Four}\n[G]Here comes the [C]morning\n[Am]Over the [D]hill\n"
    "[G]Here comes the [C]evening\n[Am]Quiet and [D]still\n"_s,
    // One line a little longer than the rest.
    u"{title: Long Ago}\n[F]Long ago, my [Em7]troubles [A7]seemed so far a[Dm]way,\n"
    "[Bb]Now it looks as [C7]though they're here to [F]stay,\n"
    "Oh, [Dm]I be[G]lieve in [Bb]yester[F]day.\n"_s,
    // Long lines throughout and many verses.
    [] {
        QString text = u"{title: Ballad}\n"_s;
        for (int v = 0; v < 8; ++v) {
            text += u"[Verse %1]\n"_s.arg(v + 1);
            for (int l = 0; l < 4; ++l)
                text += u"[C]When the night is [G]falling over all the [Am]houses of the "
                        "[F]town and the lights go [C]down\n"_s;
            text += u"\n"_s;
        }
        return text;
    }(),
    u"{title: Row}\n[G Am F Am F]\n[G]Sing it [Am]all night [F]long\n"_s,
};

struct Window
{
    int width;
    int height;
};

// The song screen's sheet inside a window: 16 on each side, the app bar above, 16 on top and
// 40 below.
SongLayoutOptions sheetFor(Window window)
{
    SongLayoutOptions options;
    options.width = window.width - 32;
    options.dpi = 96;
    return options;
}

qreal availableFor(Window window)
{
    return window.height - 57 - 16 - 40;
}

class FitProperties : public ::testing::Test
{
protected:
    void SetUp() override { registerEmbeddedFonts(); }

    FitProbe at(const Song &song, SongLayoutOptions options, qreal font, int columns)
    {
        options.fontSize = font;
        options.columns = columns;
        return probeOf(SongLayout::compute(song, options));
    }

    // Checks one sheet in one window; returns whether it was fitted with whole lines.
    void check(const QString &sheet, Window window, const std::string &name)
    {
        SCOPED_TRACE(name + " in " + std::to_string(window.width) + "x"
                     + std::to_string(window.height));
        const Song song = ChordProParser::parse(sheet);
        const SongLayoutOptions options = sheetFor(window);
        const qreal available = availableFor(window);
        const std::atomic_bool cancelled = false;
        const FitOutcome outcome = fitSong(AutoFit(), song, options, available, cancelled);
        ASSERT_TRUE(outcome.result && outcome.layout);
        const FitResult result = *outcome.result;
        const SongLayout &shown = *outcome.layout;
        const int maxColumns = AutoFit::maxColumnsFor(options.width);
        const bool fits = shown.height() <= available + AutoFit::fitTolerance;

        // 1. A fitted sheet never needs scrolling unless it is at the smallest size.
        EXPECT_TRUE(fits || result.fontSize == AutoFit::minFont)
            << "height " << shown.height() << " of " << available << " at " << result.fontSize;
        if (!fits)
            return;

        // 2. Wrapped lines only when no column count fits whole lines even at the smallest
        // size.
        if (shown.wrapsLines()) {
            for (int columns = 1; columns <= maxColumns; ++columns) {
                const FitProbe smallest = at(song, options, AutoFit::minFont, columns);
                EXPECT_TRUE(smallest.wraps || smallest.height > available + AutoFit::fitTolerance)
                    << columns << " columns fit whole at the smallest size";
            }
            return;
        }

        // 3. The largest size: a size clearly larger does not fit whole in any column count.
        const qreal larger = result.fontSize + AutoFit::fontNearness + 0.5;
        if (larger <= AutoFit::maxFont) {
            for (int columns = 1; columns <= maxColumns; ++columns) {
                const FitProbe probe = at(song, options, larger, columns);
                EXPECT_TRUE(probe.wraps || probe.height > available + AutoFit::fitTolerance)
                    << columns << " columns fit whole at " << larger;
            }
        }
        // 4. Fewer columns: a smaller count did not fit whole within a pixel of the size.
        const qreal near = result.fontSize - AutoFit::fontNearness + AutoFit::precision;
        for (int columns = 1; columns < result.columns; ++columns) {
            const FitProbe probe = at(song, options, near, columns);
            EXPECT_TRUE(probe.wraps || probe.height > available + AutoFit::fitTolerance)
                << "fewer columns (" << columns << ") fit whole at " << near;
        }
    }
};

TEST_F(FitProperties, HoldOverGeneratedAndHandMadeSheets)
{
    const QList<Window> windows { { 1400, 900 }, { 1000, 700 }, { 420, 760 } };
    for (qsizetype i = 0; i < handMade.size(); ++i) {
        for (const Window window : windows)
            check(handMade.at(i), window, "hand-made " + std::to_string(i));
    }
    for (unsigned seed = 1; seed <= 120; ++seed) {
        const Window window = windows.at(seed % windows.size());
        check(generatedSheet(seed), window, "generated " + std::to_string(seed));
    }
}

TEST_F(FitProperties, ShortSongsFitWholeAtALargeSize)
{
    const Window window { 1400, 900 };
    const std::atomic_bool cancelled = false;
    for (const int index : { 0, 1 }) {
        SCOPED_TRACE(index);
        const Song song = ChordProParser::parse(handMade.at(index));
        const FitOutcome outcome
            = fitSong(AutoFit(), song, sheetFor(window), availableFor(window), cancelled);
        ASSERT_TRUE(outcome.layout);
        EXPECT_FALSE(outcome.layout->wrapsLines()) << "'here to / stay' stays on one line";
        EXPECT_LE(outcome.layout->height(), availableFor(window) + 1) << "no scroll bar";
        EXPECT_GT(outcome.result->fontSize, 30);
    }
    // Long lines and many verses: more than one column, larger than the smallest size.
    const Song ballad = ChordProParser::parse(handMade.at(2));
    const FitOutcome outcome
        = fitSong(AutoFit(), ballad, sheetFor(window), availableFor(window), cancelled);
    ASSERT_TRUE(outcome.result);
    EXPECT_GT(outcome.result->columns, 1);
    EXPECT_GT(outcome.result->fontSize, AutoFit::minFont);
}

} // namespace
} // namespace mirl
