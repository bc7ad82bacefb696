#pragma once

#include <QFuture>
#include <QList>
#include <QString>

class QWidget;

namespace mirl {

struct ShortcutEntry
{
    QString keys;
    QString description;
};

struct ShortcutSection
{
    QString title;
    QList<ShortcutEntry> entries;
};

// The keys of every screen, as the help lists them: reading a song, then the library and
// playlists.
QList<ShortcutSection> shortcutSections();

// The "Keyboard shortcuts" dialog over the window of `context`; finishes when it closes.
QFuture<void> openShortcutsHelp(QWidget *context);

} // namespace mirl
