/*
 * Keeps a queue of scripted answers for modal questions, in the order the questions will be asked,
 * and a list of faults found along the way. answerNext queues an answer and notes a fault when its
 * type does not fit the question. Each dialog calls takeNext first, which hands over the front
 * answer only if it is meant for that question. takeFaults returns the faults together with every
 * answer still untaken and empties the queue; clear drops both without reporting.
 */
#include "ui/dialogs/modal_answers.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// One queued answer and the question it is meant for.
struct Answer
{
    ModalQuestion question;
    QVariant value;
};

// Lives on the UI thread only, like every modal question.
struct Queue
{
    QList<Answer> answers;
    QStringList faults;
};

Queue &queue()
{
    // A function-local static, built on first use and shared by every call in this file.
    static Queue state;
    return state;
}

QString nameOf(ModalQuestion question)
{
    switch (question) {
    case ModalQuestion::confirmation:
        return u"confirmation"_s;
    case ModalQuestion::name:
        return u"name"_s;
    case ModalQuestion::openFiles:
        return u"openFiles"_s;
    case ModalQuestion::openFile:
        return u"openFile"_s;
    case ModalQuestion::folder:
        return u"folder"_s;
    case ModalQuestion::saveFile:
        return u"saveFile"_s;
    case ModalQuestion::sheet:
        return u"sheet"_s;
    case ModalQuestion::createChoice:
        return u"createChoice"_s;
    case ModalQuestion::importAsPlaylists:
        return u"importAsPlaylists"_s;
    case ModalQuestion::importSummary:
        return u"importSummary"_s;
    case ModalQuestion::playlistTags:
        return u"playlistTags"_s;
    case ModalQuestion::playlistColour:
        return u"playlistColour"_s;
    }
    // Reached only by a value that matches none of the enum's cases.
    return u"?"_s;
}

// Whether `answer` is of the type `question` takes (an invalid QVariant where "cancelled" is one).
bool fits(ModalQuestion question, const QVariant &answer)
{
    // An invalid QVariant has the unknown meta type, so it fails every type test and passes only
    // where !answer.isValid() lets it.
    const int type = answer.metaType().id();
    switch (question) {
    case ModalQuestion::confirmation:
        return type == QMetaType::Bool;
    case ModalQuestion::openFiles:
        return type == QMetaType::QStringList;
    case ModalQuestion::openFile:
    case ModalQuestion::folder:
    case ModalQuestion::saveFile:
        return type == QMetaType::QString;
    case ModalQuestion::sheet:
        // A sheet's result is passed through as it is, so any value fits, including an invalid
        // one.
        return true;
    case ModalQuestion::name:
    case ModalQuestion::playlistColour:
        return !answer.isValid() || type == QMetaType::QString;
    case ModalQuestion::createChoice:
        return !answer.isValid() || type == QMetaType::Int;
    case ModalQuestion::importAsPlaylists:
        return !answer.isValid() || type == QMetaType::Bool;
    case ModalQuestion::importSummary:
        // importSummary accepts only an invalid QVariant.
        return !answer.isValid();
    case ModalQuestion::playlistTags:
        return !answer.isValid() || type == QMetaType::QStringList;
    }
    return false;
}

QString describe(const QVariant &answer)
{
    return answer.isValid()
        ? u"%1 (%2)"_s.arg(answer.toString(), QString::fromLatin1(answer.typeName()))
        : u"an invalid value"_s;
}

} // namespace

void ModalAnswers::answerNext(ModalQuestion question, const QVariant &answer)
{
    // A misfit answer is still queued, which keeps later answers in their order; the fault only
    // records it.
    if (!fits(question, answer)) {
        queue().faults.append(
            u"the %1 question cannot take %2"_s.arg(nameOf(question), describe(answer)));
    }
    queue().answers.append({ question, answer });
}

std::optional<QVariant> ModalAnswers::takeNext(ModalQuestion question)
{
    QList<Answer> &answers = queue().answers;
    if (answers.isEmpty())
        return std::nullopt;
    // On a mismatch the front answer stays queued and the caller goes on as if nothing were
    // queued.
    if (answers.first().question != question) {
        queue().faults.append(u"the %1 question met the answer meant for the %2 question"_s.arg(
            nameOf(question), nameOf(answers.first().question)));
        return std::nullopt;
    }
    return answers.takeFirst().value;
}

qsizetype ModalAnswers::pending()
{
    return queue().answers.size();
}

QStringList ModalAnswers::takeFaults()
{
    // The fault list is moved out and left empty; each answer still queued is then reported as
    // untaken and dropped.
    QStringList faults = std::exchange(queue().faults, {});
    for (const Answer &unused : std::as_const(queue().answers)) {
        faults.append(u"no question took the answer %1 meant for the %2 question"_s.arg(
            describe(unused.value), nameOf(unused.question)));
    }
    queue().answers.clear();
    return faults;
}

void ModalAnswers::clear()
{
    queue().answers.clear();
    queue().faults.clear();
}

} // namespace mirl
