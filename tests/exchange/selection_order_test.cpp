#include "data/library_fixture.h"
#include "data/ordered_set.h"
#include "exchange/export_service.h"
#include "exchange/pdf_probe.h"
#include "exchange/pdf_service.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

// A selection made by toggling rows passes its songs on in the order they were chosen.
class SelectionOrderTest : public test::LibraryTest
{
protected:
    void SetUp() override
    {
        // Ids chosen so that a hash would not keep this order by accident.
        for (const QString &title : { u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s })
            ids.append(
                addSong(u"Same"_s, u"{subtitle: "_s + title + u"}\n[G]"_s + title + u"\n"_s));
        selection.insert(ids[3]);
        selection.insert(ids[0]);
        selection.insert(ids[2]);
        selection.insert(ids[1]);
        selection.remove(ids[0]); // deselected...
        selection.insert(ids[0]); // ...and chosen again: now the last
    }

    QList<std::int64_t> ids;
    OrderedSet<std::int64_t> selection;
};

TEST_F(SelectionOrderTest, ExportNumbersSameTitlesInSelectionOrder)
{
    ExportService exporter { songs, playlists };
    const QString folder = dir.filePath(u"out"_s);
    ASSERT_EQ(exporter.exportSongs(selection.values(), folder).exported, 4);

    // Equal titles are told apart by their place in the call: "Same", "Same (2)"...
    const QStringList names { u"Same"_s, u"Same (2)"_s, u"Same (3)"_s, u"Same (4)"_s };
    const QStringList expected { u"Delta"_s, u"Charlie"_s, u"Bravo"_s, u"Alpha"_s };
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString text
            = QString::fromUtf8(test::readAll(folder + u"/"_s + names[i] + u".chordpro"_s));
        EXPECT_TRUE(text.contains(u"{subtitle: "_s + expected[i] + u"}"_s))
            << names[i].toStdString() << ": " << text.toStdString();
    }
}

TEST_F(SelectionOrderTest, PrintedPagesFollowSelectionOrder)
{
    if (!test::PdfProbe::toolsAvailable())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
    const PdfService printer { songs };
    const test::PdfProbe probe(printer.buildPdfForSongs(selection.values()), dir.path());
    ASSERT_EQ(probe.pageCount(), 4);
    const QStringList expected { u"Delta"_s, u"Charlie"_s, u"Bravo"_s, u"Alpha"_s };
    for (int page = 1; page <= 4; ++page) {
        EXPECT_TRUE(probe.pageText(page).contains(expected[page - 1]))
            << page << ": " << probe.pageText(page).toStdString();
    }
}

} // namespace
} // namespace mirl
