#pragma once

#include <QFuture>
#include <QPromise>

#include <exception>
#include <vector>

namespace mirl::test {

// Computations the test finishes by hand, in any order: each call of `start()` makes one
// pending future. Unfinished ones are cancelled when this object goes.
template<typename T> class ManualComputations
{
public:
    QFuture<T> start()
    {
        QPromise<T> &promise = m_promises.emplace_back();
        promise.start();
        return promise.future();
    }

    int started() const { return static_cast<int>(m_promises.size()); }

    void finish(int index, T value)
    {
        QPromise<T> &promise = m_promises.at(static_cast<std::size_t>(index));
        promise.addResult(std::move(value));
        promise.finish();
    }

    void fail(int index, std::exception_ptr error)
    {
        QPromise<T> &promise = m_promises.at(static_cast<std::size_t>(index));
        promise.setException(error);
        promise.finish();
    }

private:
    std::vector<QPromise<T>> m_promises;
};

} // namespace mirl::test
