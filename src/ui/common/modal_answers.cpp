#include "ui/common/modal_answers.h"

#include <QList>

namespace mirl {

namespace {

// Lives on the UI thread only, like every modal question.
QList<QVariant> &queue()
{
    static QList<QVariant> answers;
    return answers;
}

} // namespace

void ModalAnswers::push(const QVariant &answer)
{
    queue().append(answer);
}

std::optional<QVariant> ModalAnswers::takeNext()
{
    if (queue().isEmpty())
        return std::nullopt;
    return queue().takeFirst();
}

qsizetype ModalAnswers::pending()
{
    return queue().size();
}

void ModalAnswers::clear()
{
    queue().clear();
}

} // namespace mirl
