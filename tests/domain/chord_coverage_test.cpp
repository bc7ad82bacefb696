// How many of the chord names song books use have a true shape on the guitar and the ukulele.

#include "domain/chord_diagrams.h"
#include "domain/chordpro_parser.h"
#include "song_corpus.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// The chord names of the committed sample (tests/domain/songbook_chord_names.txt).
QStringList songBookChordNames()
{
    QFile file(QStringLiteral(MIRL_SONGBOOK_CHORD_NAMES));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << MIRL_SONGBOOK_CHORD_NAMES;
    QStringList names;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(u'#') && !names.contains(name))
            names.append(name);
    }
    return names;
}

struct Coverage
{
    int total = 0;
    QStringList exact; // a shape of the chord as named (over its bass too)
    QStringList withoutBass; // the chord's shape, its slash bass left out
    QStringList none;

    // A true shape plays the chord as named, its slash bass lowest.
    double share() const { return total == 0 ? 1.0 : double(exact.size()) / total; }
};

Coverage coverageOn(Instrument instrument, const QStringList &names)
{
    Coverage coverage;
    for (const QString &name : names) {
        const auto chord = Chord::tryParse(name);
        ++coverage.total;
        const std::optional<ChordDiagram> diagram
            = chord ? std::optional(chordDiagram(*chord, instrument)) : std::nullopt;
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
                "%.1f %% with a true shape; none for: %s\n",
                what, coverage.total, qlonglong(coverage.exact.size()),
                qlonglong(coverage.withoutBass.size()), qPrintable(coverage.withoutBass.join(u' ')),
                100 * coverage.share(), qPrintable(coverage.none.join(u' ')));
}

// Prints the share of the sample's names with a true shape:
//   mirl_domain_tests --gtest_filter='ShapeCoverage.*'
TEST(ShapeCoverage, SongBookChordNames)
{
    const QStringList names = songBookChordNames();
    ASSERT_GT(names.size(), 150);
    for (Instrument instrument : { Instrument::guitar, Instrument::ukulele }) {
        const Coverage coverage = coverageOn(instrument, names);
        report(instrument == Instrument::guitar ? "guitar, song-book sample"
                                                : "ukulele, song-book sample",
               coverage);
        EXPECT_GE(coverage.share(), 0.97) << coverage.none.join(u' ').toStdString();
    }
}

TEST(ShapeCoverage, BenchmarkCorpus)
{
    QStringList names;
    for (const QString &source : bench::chordProCorpus(100)) {
        for (const Chord &chord : chordsInOrder(ChordProParser::parse(source))) {
            const QString name = chord.render();
            if (!names.contains(name))
                names.append(name);
        }
    }
    const Coverage coverage = coverageOn(Instrument::guitar, names);
    report("benchmark corpus", coverage);
    EXPECT_GE(coverage.share(), 0.95) << coverage.none.join(u' ').toStdString();
}

} // namespace
} // namespace mirl
