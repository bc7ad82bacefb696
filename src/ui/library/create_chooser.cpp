/*
 * Shows the "New" chooser: a title and three option rows in a centred ModalOverlay. Each row's
 * click finishes the overlay with its CreateChoice as an int, and the resolver casts that int
 * back. A result that is not valid gives none. A queued ModalAnswers answer takes the place of the
 * dialog, and no widget is built.
 */
#include "ui/library/create_chooser.h"

#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/painted_icon.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// One row of the chooser: the choice it answers with, the button's object name, the icon name, and
// the two lines of text.
struct Option
{
    CreateChoice choice;
    QString name;
    QString icon;
    QString title;
    QString subtitle;
};

// One option: a flat button holding the icon, the title and the subtitle.
QPushButton *makeOption(const Option &option, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(option.name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(60);
    // The title doubles as the accessible name, since the text lives in child labels and not in
    // the button.
    button->setAccessibleName(option.title);
    button->setProperty(roles::property, QString::fromLatin1(roles::choiceRow));
    auto *layout = new QGridLayout(button);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(0);
    auto *icon = new PaintedIcon(option.icon, MirlPalette::Role::inkSoft, 24, button);
    auto *title = new QLabel(option.title, button);
    title->setFont(textFont(15, 600));
    auto *subtitle = new QLabel(option.subtitle, button);
    subtitle->setFont(textFont(12));
    setInk(subtitle, Ink::muted);
    for (QLabel *label : { title, subtitle })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The icon spans both rows, centred vertically, and column 1 stretches to take the remaining
    // width.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignVCenter);
    layout->addWidget(title, 0, 1);
    layout->addWidget(subtitle, 1, 1);
    layout->setColumnStretch(1, 1);
    return button;
}

} // namespace

QFuture<std::optional<CreateChoice>> showCreateChooser(QWidget *context)
{
    // A valid queued answer is read as an int and cast to CreateChoice, with no check of its
    // range.
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::createChoice)) {
        return answeredAtOnce(answer->isValid()
                                  ? std::optional(static_cast<CreateChoice>(answer->toInt()))
                                  : std::optional<CreateChoice>());
    }
    auto *panel = new QWidget();
    panel->setObjectName(u"createChooserPanel"_s);
    panel->setProperty(roles::property, QString::fromLatin1(roles::dialog));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 20, 8, 12);
    layout->setSpacing(4);
    auto *title = new QLabel(u"New"_s, panel);
    title->setObjectName(u"dialogTitle"_s);
    title->setFont(textFont(18, 700));
    title->setContentsMargins(16, 0, 16, 8);
    layout->addWidget(title);

    // The rows appear in this order.
    const Option options[] = {
        { CreateChoice::newSong, u"newSongOption"_s, u"edit_note"_s, u"New song"_s,
          u"Open the editor"_s },
        { CreateChoice::importFiles, u"importFilesOption"_s, u"upload_file"_s, u"Import files…"_s,
          u"Pick one or more chord sheets"_s },
        { CreateChoice::importFolder, u"importFolderOption"_s, u"folder_open"_s,
          u"Import folder…"_s, u"Walk a folder recursively"_s },
    };
    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"createChooser"_s);
    for (const Option &option : options) {
        QPushButton *button = makeOption(option, panel);
        layout->addWidget(button);
        // Only "New song" is followed by a divider, and focus starts on its button.
        if (option.choice == CreateChoice::newSong) {
            auto *divider = new QFrame(panel);
            divider->setProperty(roles::property, QString::fromLatin1(roles::divider));
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            layout->addWidget(divider);
            overlay->setInitialFocus(button);
        }
        // The choice is captured by value for each button, so each row finishes with its own
        // choice.
        QObject::connect(button, &QPushButton::clicked, overlay, [overlay, choice = option.choice] {
            overlay->finish(static_cast<int>(choice));
        });
    }
    return overlay->openForAnswer<std::optional<CreateChoice>>([](const QVariant &result) {
        return result.isValid() ? std::optional(static_cast<CreateChoice>(result.toInt()))
                                : std::optional<CreateChoice>();
    });
}

} // namespace mirl
