#pragma once

#include "support/wait_until.h"
#include "ui/dialogs/modal_answers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QWidget>

#include <functional>

namespace mirl::test {

// The child of `parent` named `name`; fails the test with a message naming what was missing.
template<typename T = QWidget> T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << "no child named " << name.toStdString();
    return found;
}

// Fails the running test on each fault of the answers it gave modal questions in advance: an
// answer of the wrong type, one met by another question, one no question took.
inline void expectModalAnswersUsed()
{
    for (const QString &fault : ModalAnswers::takeFaults())
        ADD_FAILURE() << "modal answers: " << fault.toStdString();
}

// Starts a test with no answers queued and checks them when it ends: a member of every fixture
// whose tests answer modal questions.
class ModalAnswersCheck
{
public:
    ModalAnswersCheck() { ModalAnswers::clear(); }
    ~ModalAnswersCheck() { expectModalAnswersUsed(); }
    ModalAnswersCheck(const ModalAnswersCheck &) = delete;
    ModalAnswersCheck &operator=(const ModalAnswersCheck &) = delete;
};

} // namespace mirl::test
