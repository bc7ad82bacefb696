#pragma once

// The value of a provider that is computed asynchronously: loading, data or error.
//
// While a provider recomputes, its loading value keeps the previous data (`hasValue()` stays
// true), so a screen can keep showing the old list until the new one arrives instead of
// flashing a progress indicator on every refresh. An error keeps the exception for callers that
// need its type, and its text for the message shown to the user.

#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace mirl {

template<typename T> class AsyncValue
{
public:
    // A loading value with no previous data.
    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue result;
        result.m_value = std::move(value);
        result.m_loading = false;
        return result;
    }
    static AsyncValue error(QString message, std::exception_ptr exception = {})
    {
        AsyncValue result;
        result.m_loading = false;
        result.m_error = std::move(message);
        result.m_exception = std::move(exception);
        return result;
    }

    // This value as loading again, keeping the data (not an error) it held.
    AsyncValue reloading() const
    {
        AsyncValue result;
        if (!m_error)
            result.m_value = m_value;
        return result;
    }

    bool isLoading() const noexcept { return m_loading; }
    bool hasError() const noexcept { return m_error.has_value(); }
    // Settled data, or the previous data while reloading.
    bool hasValue() const noexcept { return m_value.has_value(); }
    bool hasData() const noexcept { return !m_loading && m_value.has_value(); }

    // Preconditions: hasValue().
    const T &value() const { return *m_value; }
    const std::optional<T> &valueOrNone() const noexcept { return m_value; }

    // Empty unless hasError().
    QString errorMessage() const { return m_error.value_or(QString()); }
    std::exception_ptr exception() const { return m_exception; }

private:
    std::optional<T> m_value;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::exception_ptr m_exception;
};

} // namespace mirl
