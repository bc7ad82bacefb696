#pragma once

#include <QFuture>
#include <QVariant>
#include <QWidget>

namespace mirl {

class AppState;
class FilterContent;

// The filter content as a modal sheet from the bottom edge, 80 % of the window high, headed
// "Filter" with "Clear all" and "Done". Changes apply at once; closing changes nothing.
QFuture<QVariant> openFilterSheet(QWidget *context, AppState &state);

// The filter content as a 340-wide panel at the right of the list in wide windows, headed
// "Filters" with "Clear all" and a close button.
class FilterSidePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 340;

    explicit FilterSidePanel(AppState &state, QWidget *parent = nullptr);

    FilterContent *content() const { return m_content; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FilterContent *m_content;
};

} // namespace mirl
