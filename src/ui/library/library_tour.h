#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace mirl {

class LibraryTourNotifier;

// The first-run tour shown in place of an empty library: four cards, stepped through with
// "Next" and "Back", ended with "Skip", "Done" or "Add songs" (which then runs the create
// action, the library's "New" chooser). A new view starts at the first card.
class LibraryTour : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stepCount = 4;

    LibraryTour(LibraryTourNotifier &tour, std::function<void()> createAction,
                QWidget *parent = nullptr);

    int step() const { return m_step; }
    void setStep(int step);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void fadeInCard();

    LibraryTourNotifier &m_tour;
    std::function<void()> m_create;
    int m_step = 0;

    QLabel *m_progress;
    QWidget *m_card;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_text;
    QWidget *m_dots;
    QPushButton *m_skip;
    QPushButton *m_back;
    QPushButton *m_next;
};

} // namespace mirl
