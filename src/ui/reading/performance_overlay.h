#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWidget>

namespace mirl {

// "m:ss", or "h:mm:ss" from an hour on: how the set clock shows a stretch of time.
QString clockText(qint64 milliseconds);

// The set clock of a performance, in the top left corner: how long the set has been running
// and how long the current song has. It ticks once a second while it is shown.
class SetClock : public QWidget
{
    Q_OBJECT

public:
    SetClock(QElapsedTimer set, QElapsedTimer song, QWidget *parent);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place();

    QFont m_font;
    QElapsedTimer m_set;
    QElapsedTimer m_song;
    QTimer m_tick;
};

// The line at the bottom of the last page of a song in a performance: who comes next and in
// which key the band plays it ("Up next: Blue Bossa · A · capo 2"), or that the set ends here.
class UpNextLine : public QWidget
{
    Q_OBJECT

public:
    explicit UpNextLine(QWidget *parent);

    void setText(const QString &lead, const QString &rest);
    // The whole line as read.
    QString text() const { return m_lead + m_rest; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QFont m_leadFont;
    QFont m_font;
    QString m_lead;
    QString m_rest;
};

} // namespace mirl
