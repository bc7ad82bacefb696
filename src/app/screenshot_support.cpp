/*
 * Shared helpers for the screenshot programs. `run` prepares the application, turns the command
 * line into a Request, creates the output folder and registers the fonts. It then hands control to
 * the caller's `draw`, whose result becomes the exit code. The drawing code alternates `settle`,
 * which pumps events for a fixed time, with `save`, which grabs and writes a picture. Between
 * shots it uses `pressEscape` to close the top layer.
 */
#include "screenshot_support.h"

#include "exchange/embedded_fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextStream>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace mirl::screenshots {

namespace {

std::optional<QSize> parsedSize(const QString &text)
{
    // Each side takes two to five digits. "420x760" matches, but "5x760", "420X760" and " 420x760"
    // do not, so both numbers always fit in an int.
    static const QRegularExpression pattern(u"^(\\d{2,5})x(\\d{2,5})$"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

int run(int &argc, char **argv, const char *program,
        const std::function<bool(const Request &request)> &draw)
{
    // This must happen before QApplication is built, because the platform plugin is chosen then. A
    // platform set from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const std::optional<QSize> size = args.size() == 3 ? parsedSize(args.at(2)) : std::nullopt;
    // Only two forms are accepted: the folder alone, or the folder and a valid size. A third
    // argument that does not parse is a usage error rather than being ignored.
    if ((args.size() != 2 && args.size() != 3) || (args.size() == 3 && !size)) {
        QTextStream(stderr) << "usage: " << program << " <output folder> [WIDTHxHEIGHT]\n";
        return 2;
    }
    const Request request { QDir(args.at(1)), size };
    // The result is not checked. An unwritable folder shows up later as failed saves, each printed
    // with FAILED.
    QDir().mkpath(request.out.path());
    registerEmbeddedFonts();
    return draw(request) ? 0 : 1;
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Events are pumped in slices of at most 20 ms so timers and animations run. The full time is
    // always waited, even when nothing is pending.
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(const QPixmap &picture, const QString &path)
{
    const bool ok = picture.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
    return ok;
}

bool save(QWidget &widget, const QString &path)
{
    settle();
    return save(widget.grab(), path);
}

void pressEscape()
{
    // With no focused widget nothing is sent, so nothing closes.
    if (QWidget *focus = QApplication::focusWidget()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &escape);
    }
}

QList<MirlThemeVariant> themeVariants()
{
    return { MirlThemeVariant::light, MirlThemeVariant::paper, MirlThemeVariant::dark };
}

} // namespace mirl::screenshots
