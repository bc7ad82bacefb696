// How many of the chord names real song books use have a guitar diagram.

#include "domain/chord_diagrams.h"
#include "domain/chordpro_parser.h"
#include "song_corpus.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// The distinct chord names of a dozen public ChordPro song books' sheets (folk, rock, a jazz
// standard, Christmas songs and hymns), gathered by hand from the files, spelling as written.
const QStringList songBookChordNames {
    u"Em7"_s,  u"Am7"_s,   u"D7"_s,   u"GM7"_s,    u"CM7"_s,   u"Am6"_s,    u"B7"_s,   u"Em"_s,
    u"D"_s,    u"G"_s,     u"D/F#"_s, u"Am"_s,     u"C"_s,     u"D*"_s,     u"G/B"_s,  u"Dsus4"_s,
    u"A"_s,    u"Dsus2"_s, u"F"_s,    u"F7"_s,     u"Gm7"_s,   u"C7"_s,     u"Cm7"_s,  u"Bb"_s,
    u"Bb7"_s,  u"Dm7"_s,   u"G7"_s,   u"A7"_s,     u"Dm"_s,    u"E"_s,      u"B"_s,    u"C#m"_s,
    u"E/G#"_s, u"F#m"_s,   u"Dm9"_s,  u"D2"_s,     u"G2"_s,    u"A7add9"_s, u"Dsus"_s, u"E/B"_s,
    u"E7"_s,   u"Asus"_s,  u"G6"_s,   u"Bm6/G#"_s, u"D/A"_s,   u"A2"_s,     u"A/C#"_s, u"Em+4"_s,
    u"A/E"_s,  u"F#"_s,    u"G#"_s,   u"C#"_s,     u"Asus4"_s, u"G/D"_s,    u"F#7"_s,  u"Bm"_s,
    u"A#"_s,   u"A11"_s,   u"D7+"_s,  u"DM7"_s,
};

struct Coverage
{
    int total = 0;
    QStringList exact; // a shape of the chord as named (over its bass too)
    QStringList withoutBass; // the chord's shape, its slash bass left out
    QStringList none;

    double share() const
    {
        return total == 0 ? 1.0 : double(exact.size() + withoutBass.size()) / total;
    }
};

Coverage guitarCoverage(const QStringList &names)
{
    Coverage coverage;
    for (const QString &name : names) {
        const auto chord = Chord::tryParse(name);
        ++coverage.total;
        const std::optional<ChordDiagram> diagram
            = chord ? std::optional(chordDiagram(*chord, Instrument::guitar)) : std::nullopt;
        if (!diagram || !diagram->hasShape())
            coverage.none.append(name);
        else if (diagram->bassLeftOut)
            coverage.withoutBass.append(name);
        else
            coverage.exact.append(name);
    }
    return coverage;
}

void report(const char *what, const Coverage &coverage)
{
    std::printf("%s: %d names, %lld with their own shape, %lld without the slash bass (%s), "
                "%.1f %% covered; none for: %s\n",
                what, coverage.total, qlonglong(coverage.exact.size()),
                qlonglong(coverage.withoutBass.size()), qPrintable(coverage.withoutBass.join(u' ')),
                100 * coverage.share(), qPrintable(coverage.none.join(u' ')));
}

TEST(GuitarShapeCoverage, SongBookChordNames)
{
    const Coverage coverage = guitarCoverage(songBookChordNames);
    report("song books", coverage);
    EXPECT_GE(coverage.share(), 0.95) << coverage.none.join(u' ').toStdString();
    // A mark falls back to its chord; every other name has a shape or one built.
    EXPECT_TRUE(coverage.none.isEmpty()) << coverage.none.join(u' ').toStdString();
}

TEST(GuitarShapeCoverage, BenchmarkCorpus)
{
    QStringList names;
    for (const QString &source : bench::chordProCorpus(100)) {
        for (const Chord &chord : chordsInOrder(ChordProParser::parse(source))) {
            const QString name = chord.render();
            if (!names.contains(name))
                names.append(name);
        }
    }
    const Coverage coverage = guitarCoverage(names);
    report("benchmark corpus", coverage);
    EXPECT_GE(coverage.share(), 0.95) << coverage.none.join(u' ').toStdString();
}

} // namespace
} // namespace mirl
