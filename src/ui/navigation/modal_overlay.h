#pragma once

#include <QFuture>
#include <QPromise>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <type_traits>

namespace mirl {

// A modal layer inside a window: a dimming scrim over the whole window and one panel, centred
// (dialogs) or at the bottom edge (sheets). While it is the top-most layer it keeps the keyboard
// to itself; Escape, the back request (see isBackRequest) and a click on the scrim close it with
// the dismiss result. It closes once,
// emits `finished` with its result and deletes itself; closing the window closes it too.
class ModalOverlay : public QWidget
{
    Q_OBJECT

public:
    enum class Placement { centre, bottom };

    // Opens over the window of `context` and takes ownership of `panel`.
    ModalOverlay(QWidget *context, QWidget *panel, Placement placement,
                 QVariant dismissResult = {});
    ~ModalOverlay() override;

    QWidget *panel() const { return m_panel; }
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }
    // Lets a sheet grow up to the full height of the window instead of nine tenths of it.
    void setFullHeight(bool fullHeight);
    // A layer that only its own controls may close (a running import): Escape, the back
    // request and clicks on the scrim then do nothing.
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }

    // Shows the layer above everything in the window and focuses its panel.
    void open();
    // Opens the layer; the future finishes with `convert(result)` when it closes, however it
    // closes.
    template<typename T, typename Convert> QFuture<T> openForAnswer(Convert convert)
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        connect(this, &ModalOverlay::finished, this,
                [promise, convert = std::move(convert)](const QVariant &result) {
                    if constexpr (std::is_void_v<T>)
                        convert(result);
                    else
                        promise->addResult(convert(result));
                    promise->finish();
                });
        open();
        return promise->future();
    }
    // Opens the layer; the future finishes when it closes, however it closes.
    QFuture<void> openUntilClosed()
    {
        return openForAnswer<void>([](const QVariant &) {});
    }
    // Closes with `result`; later calls do nothing.
    void finish(const QVariant &result);
    // The user's way out (Escape, back, a click on the scrim); nothing for a layer that is not
    // dismissible.
    void dismiss()
    {
        if (m_dismissible)
            finish(m_dismissResult);
    }

    // The overlay around `widget`, or null.
    static ModalOverlay *enclosing(const QWidget *widget);
    // Whether a modal layer is open above the contents of the window of `widget` (an overlay
    // holding `widget` itself does not count).
    static bool isOpenAbove(const QWidget *widget);

signals:
    void finished(const QVariant &result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void layoutPanel();
    bool isTopMost() const;
    void focusFirst();

    QWidget *m_panel;
    Placement m_placement;
    QVariant m_dismissResult;
    QWidget *m_initialFocus = nullptr;
    bool m_fullHeight = false;
    bool m_dismissible = true;
    bool m_finished = false;
};

} // namespace mirl
