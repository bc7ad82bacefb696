#pragma once

#include "state/theme_variant_notifier.h"

#include <QDir>
#include <QList>
#include <QSize>

#include <functional>
#include <optional>

class QPixmap;
class QWidget;

// What the programs that draw the windows into PNG files share.
namespace mirl::screenshots {

// What the command line asks for: the output folder and, optionally, the window size.
struct Request
{
    QDir out;
    std::optional<QSize> size;

    QString path(const QString &fileName) const { return out.filePath(fileName); }
    QSize windowSize(QSize fallback) const { return size.value_or(fallback); }
};

// Runs such a program: draws off screen unless a platform is chosen, reads the output folder
// (created when missing) and optionally a window size ("420x760") from the command line,
// registers the embedded fonts, then calls `draw`. Returns the exit code: 2 for a wrong
// command line, 1 when a picture could not be written.
int run(int &argc, char **argv, const char *program,
        const std::function<bool(const Request &request)> &draw);

// Lets layouts, style changes and the theme cross-fade finish.
void settle(int milliseconds = 400);

// Writes `picture` to `path` and says so on the standard output.
bool save(const QPixmap &picture, const QString &path);
// Settles, then writes what `widget` shows.
bool save(QWidget &widget, const QString &path);

// Sends Escape to the focused widget: the top dialog or sheet closes.
void pressEscape();

// The theme variants, in the order the pictures are drawn.
QList<MirlThemeVariant> themeVariants();

} // namespace mirl::screenshots
