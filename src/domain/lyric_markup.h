#pragma once

#include "domain/song.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace mirl {

// Simple markup that chord sheets carry in their lyrics and comments: <b>, <strong>, <i>, <em>
// and <span> with a bold weight or an italic style. Renderers show the text without the tags,
// bold and italic where the markup says so; any other tag is dropped, so no angle bracket of a
// tag is ever shown. A "<" that does not open a tag ("I <3 you", "a < b") stays text, and the
// entities &lt; &gt; &amp; &quot; &apos; and &#NN; stand for their characters. The inline
// directives of the lyrics read the same way: {echo: words} shows "(words)" in italic and
// {repeat: 2} shows "×2".

// A styled part of a text: [start, start + length) in the text without markup.
struct MarkupSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const MarkupSpan &, const MarkupSpan &) = default;
};

// A text read for its markup: what to show and which parts are bold or italic (parts in
// neither have no span).
struct MarkedText
{
    QString text;
    QList<MarkupSpan> spans;
};

MarkedText readMarkup(QStringView text);

// A lyric line read for its markup: the fragments with their texts freed of tags, and the
// styled parts of the line's text (all fragment texts one after another). Markup runs on from
// one fragment into the next ("<b>Sun[C]shine</b>") and ends with the line. A line without a
// "<" or "&" comes back as it is.
struct MarkedLine
{
    QList<LineFragment> fragments;
    QList<MarkupSpan> spans;
};

MarkedLine readLineMarkup(const QList<LineFragment> &fragments);

// Whether `text` holds anything markup would change.
bool mayHoldMarkup(QStringView text) noexcept;

} // namespace mirl
