#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirl::test {

// Reads a PDF back with the poppler command-line tools, the way a user's viewer would see it.
class PdfProbe
{
public:
    // Writes the bytes to a file in `folder` for the tools to read.
    PdfProbe(const QByteArray &pdf, const QString &folder);

    static bool toolsAvailable();

    int pageCount() const;
    QString pageSize() const;
    // Plain text of one page (1-based), in reading order.
    QString pageText(int page) const;
    // Names of the fonts used, with "yes"/"no" for embedded, one line each.
    QStringList fonts() const;

    struct Word
    {
        QString text;
        QRectF box; // in points, origin at the page's top left
    };
    QList<Word> words(int page) const;
    std::optional<Word> findWord(int page, const QString &text) const;

    QString path() const { return m_path; }

private:
    QString run(const QString &program, QStringList arguments) const;

    QString m_path;
};

} // namespace mirl::test
