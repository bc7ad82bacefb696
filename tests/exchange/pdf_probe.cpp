/*
 * Writes the PDF's bytes to a file, then answers each query by running poppler's pdfinfo,
 * pdftotext or pdffonts on that file and parsing what the tool prints. Every query starts a new
 * process on the stored path and nothing is cached, so the constructor must have finished writing
 * first. If a tool cannot start, does not finish in time or exits with an error, this is recorded
 * as a non-fatal gtest failure. The query then goes on with whatever output there was.
 */
#include "exchange/pdf_probe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace mirl::test {

PdfProbe::PdfProbe(const QByteArray &pdf, const QString &folder)
    : m_path(QDir(folder).filePath(u"probe.pdf"_s))
{
    // A failed open only records a non-fatal expectation failure; construction goes on and later
    // queries see whatever file is there.
    QFile file(m_path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    // For looking at the pages: MIRL_TEST_PDF_DIR=/some/folder keeps a copy of every PDF.
    const QString keepIn = qEnvironmentVariable("MIRL_TEST_PDF_DIR");
    if (!keepIn.isEmpty()) {
        // The counter is shared by every probe in the process, so copies from successive tests get
        // distinct numbers. An old copy with the same number is removed first because QFile::copy
        // does not overwrite.
        static int counter = 0;
        const QString copy = QDir(keepIn).filePath(u"probe-%1.pdf"_s.arg(++counter));
        QFile::remove(copy);
        QFile::copy(m_path, copy);
    }
}

bool PdfProbe::toolsAvailable()
{
    return !QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()
        && !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty();
}

QString PdfProbe::run(const QString &program, QStringList arguments) const
{
    QProcess process;
    process.start(program, arguments);
    // On a timeout the expectation fails, but the exit code and output are still read and
    // returned.
    EXPECT_TRUE(process.waitForFinished(30'000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfProbe::pageCount() const
{
    // pdfinfo prints a line such as "Pages: 4"; the multiline option lets ^ match at that line's
    // start.
    const QString info = run(u"pdfinfo"_s, { m_path });
    const auto match
        = QRegularExpression(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption)
              .match(info);
    // -1 when no "Pages:" line was found, for example when the tool failed.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PdfProbe::pageSize() const
{
    const QString info = run(u"pdfinfo"_s, { m_path });
    const auto match
        = QRegularExpression(u"^Page size:\\s+(.*)$"_s, QRegularExpression::MultilineOption)
              .match(info);
    // With no match, captured(1) is empty, so an empty string is returned.
    return match.captured(1).trimmed();
}

QString PdfProbe::pageText(int page) const
{
    const QString number = QString::number(page);
    // Equal -f and -l limit the output to that one page, and "-" sends the text to standard output
    // instead of a file.
    return run(u"pdftotext"_s, { u"-f"_s, number, u"-l"_s, number, m_path, u"-"_s });
}

QStringList PdfProbe::fonts() const
{
    const QStringList lines = run(u"pdffonts"_s, { m_path }).split(u'\n', Qt::SkipEmptyParts);
    // The first two lines pdffonts prints are the column heading and a dashed rule, so each
    // remaining line is one font.
    return lines.mid(2); // heading and rule
}

QList<PdfProbe::Word> PdfProbe::words(int page) const
{
    const QString number = QString::number(page);
    const QString html
        = run(u"pdftotext"_s, { u"-bbox"_s, u"-f"_s, number, u"-l"_s, number, m_path, u"-"_s });
    static const QRegularExpression wordPattern(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    QList<Word> result;
    for (auto it = wordPattern.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        // pdftotext escapes these characters inside word text; they are turned back so callers
        // compare against plain text.
        text.replace(u"&amp;"_s, u"&"_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s);
        result.append(Word { text, QRectF(topLeft, bottomRight) });
    }
    return result;
}

std::optional<PdfProbe::Word> PdfProbe::findWord(int page, const QString &text) const
{
    // Returns the first exact match in the tool's order. A word printed glued to punctuation, such
    // as "on," does not match "on".
    for (const Word &word : words(page)) {
        if (word.text == text)
            return word;
    }
    return std::nullopt;
}

} // namespace mirl::test
