/*
 * Checks that the theme variant, the reading strip and the library tour, each read through its own
 * notifier over a PreferenceStore backed by one INI file in a per-test folder, fall back to
 * defaults, persist across stores, and ignore stored text they don't accept. The data path is
 * notifier to store to file: a store opened later on the same path reads only what an earlier
 * store wrote, so each test closes its first store in an inner scope before it opens a second one.
 */
#include "state/library_tour_notifier.h"
#include "state/preference_store.h"
#include "state/reading_strip_notifier.h"
#include "state/theme_variant_notifier.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

class PreferencesTest : public ::testing::Test
{
protected:
    // Every store in a test opens this one path, so a later store reads what an earlier one wrote.
    QString file() const { return dir.filePath(u"mirl_chords.ini"_s); }
    // Writes the raw INI text, as a damaged or hand-edited file would hold it.
    void writeRaw(const QByteArray &ini) const { dir.write(u"mirl_chords.ini"_s, ini); }

    test::TempDir dir;
};

TEST_F(PreferencesTest, DefaultsWithoutAStoredValue)
{
    // No file exists yet in the fresh folder, so each notifier gives its default: light theme,
    // strip on, tour not done.
    PreferenceStore store(file());
    EXPECT_EQ(ThemeVariantNotifier(store).value(), MirlThemeVariant::light);
    EXPECT_TRUE(ReadingStripNotifier(store).value());
    const LibraryTourNotifier tour(store);
    // The tour already reports data before anything is stored; only its done flag is false.
    EXPECT_TRUE(tour.value().hasData());
    EXPECT_FALSE(tour.isDone());
}

TEST_F(PreferencesTest, ChoicesSurviveARestart)
{
    {
        // This store and its notifiers end with the inner scope, so the store opened after it
        // reads only the file, as a restart would.
        PreferenceStore store(file());
        ThemeVariantNotifier theme(store);
        QSignalSpy themeChanges(&theme, &ProviderBase::changed);
        theme.set(MirlThemeVariant::dark);
        EXPECT_EQ(theme.value(), MirlThemeVariant::dark);
        // One set() gives exactly one changed signal.
        EXPECT_EQ(themeChanges.count(), 1);

        ReadingStripNotifier strip(store);
        // The default is true, so one toggle gives false.
        strip.toggle();
        EXPECT_FALSE(strip.value());

        LibraryTourNotifier tour(store);
        tour.finish();
        EXPECT_TRUE(tour.isDone());
    }
    PreferenceStore store(file());
    EXPECT_EQ(ThemeVariantNotifier(store).value(), MirlThemeVariant::dark);
    EXPECT_FALSE(ReadingStripNotifier(store).value());
    EXPECT_TRUE(LibraryTourNotifier(store).isDone());
}

TEST_F(PreferencesTest, ReplayingTheTourLastsOnlyUntilTheNextStart)
{
    {
        PreferenceStore store(file());
        LibraryTourNotifier tour(store);
        tour.finish();
        QSignalSpy changes(&tour, &ProviderBase::changed);
        // Replay clears done and signals once in this run, but the reopened store below still
        // reads done, so replay is never written to the file.
        tour.replay();
        EXPECT_FALSE(tour.isDone());
        EXPECT_EQ(changes.count(), 1);
    }
    PreferenceStore store(file());
    EXPECT_TRUE(LibraryTourNotifier(store).isDone());
}

TEST_F(PreferencesTest, EveryVariantRoundTripsByName)
{
    for (const auto variant :
         { MirlThemeVariant::light, MirlThemeVariant::paper, MirlThemeVariant::dark }) {
        {
            PreferenceStore store(file());
            ThemeVariantNotifier(store).set(variant);
        }
        PreferenceStore store(file());
        // The stored text is the variant's name, so the file holds a name for each of the three
        // variants.
        EXPECT_EQ(store.text(ThemeVariantNotifier::preferenceKey), themeVariantName(variant));
        EXPECT_EQ(ThemeVariantNotifier(store).value(), variant)
            << themeVariantName(variant).toStdString();
    }
}

struct BadStoredValues
{
    const char *name;
    QByteArray ini;
};

TEST_F(PreferencesTest, BadStoredValuesAreIgnored)
{
    // Each row is raw file text that no notifier should accept, and every row expects the same
    // defaults. The rows cover unknown words, a changed letter case, comma lists, empty values and
    // bytes that are no INI at all.
    const BadStoredValues cases[] = {
        { "unknown names",
          "[General]\nmirl.theme.variant=sepia\nmirl.reading.strip=maybe\n"
          "mirl.tour.done=yes\n" },
        { "wrong case",
          "[General]\nmirl.theme.variant=Dark\nmirl.reading.strip=FALSE\n"
          "mirl.tour.done=TRUE\n" },
        { "lists",
          "[General]\nmirl.theme.variant=dark, paper\nmirl.reading.strip=false, true\n"
          "mirl.tour.done=true, true\n" },
        { "empty values",
          "[General]\nmirl.theme.variant=\nmirl.reading.strip=\nmirl.tour.done=\n" },
        { "not an INI file", "\xff\xfe garbage [[[\n=\n" },
    };
    for (const auto &row : cases) {
        // All rows share the same expectations, so the trace names the row that failed.
        SCOPED_TRACE(row.name);
        // The write opens the file write-only, which truncates it, so no row sees text left by the
        // row before.
        writeRaw(row.ini);
        PreferenceStore store(file());
        EXPECT_EQ(ThemeVariantNotifier(store).value(), MirlThemeVariant::light);
        EXPECT_TRUE(ReadingStripNotifier(store).value());
        EXPECT_FALSE(LibraryTourNotifier(store).isDone());
    }
}

TEST_F(PreferencesTest, AStoreThatCannotBeWrittenKeepsTheValueForThisRun)
{
    // A folder where the file should be: nothing can be written there.
    dir.write(u"mirl_chords.ini/blocker"_s, "x");
    // A folder holds the file's path, so no write to the file can succeed.
    PreferenceStore store(file());
    LibraryTourNotifier tour(store);
    tour.finish();
    EXPECT_TRUE(tour.isDone());
    // setBoolean reports the failed write as false, while the notifier above still keeps done in
    // memory for this run.
    EXPECT_FALSE(store.setBoolean(LibraryTourNotifier::preferenceKey, true));
}

} // namespace
} // namespace mirl
