#include "data/sqlite.h"

#include <sqlite3.h>

#include <QStringBuilder>

namespace mirl::sql {

namespace {

QString errorMessage(sqlite3 *db, int rc)
{
    if (db != nullptr && sqlite3_errcode(db) == rc)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

} // namespace

// --- Statement -------------------------------------------------------------------------

Statement::Statement(Connection &connection, sqlite3_stmt *statement, QString cacheKey)
    : m_connection(&connection), m_statement(statement), m_cacheKey(std::move(cacheKey))
{ }

Statement::Statement(Statement &&other) noexcept
    : m_connection(other.m_connection),
      m_statement(std::exchange(other.m_statement, nullptr)),
      m_cacheKey(std::move(other.m_cacheKey))
{ }

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        release();
        m_connection = other.m_connection;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_cacheKey = std::move(other.m_cacheKey);
    }
    return *this;
}

Statement::~Statement()
{
    release();
}

void Statement::release() noexcept
{
    if (m_statement)
        m_connection->giveBack(std::exchange(m_statement, nullptr), m_cacheKey);
}

void Statement::check(int rc) const
{
    m_connection->check(rc);
}

Statement &Statement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_statement, index, value));
    return *this;
}

Statement &Statement::bind(int index, const QString &value)
{
    // SQLite copies the text, so the temporary UTF-16 buffer may go away at once. A null
    // QString binds an empty text, not NULL: "no value" is spelt std::nullopt.
    const auto bytes = static_cast<int>(value.size() * 2);
    const void *data = value.isNull() ? static_cast<const void *>(u"") : value.utf16();
    check(sqlite3_bind_text16(m_statement, index, data, bytes, SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &blob)
{
    check(sqlite3_bind_blob64(m_statement, index, blob.isNull() ? "" : blob.constData(),
                              static_cast<sqlite3_uint64>(blob.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bind(int index, std::nullopt_t)
{
    check(sqlite3_bind_null(m_statement, index));
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // After a failed step the statement must be reset before it can run again; the reset
    // returns the same error, which is the one reported.
    sqlite3_reset(m_statement);
    check(rc);
    return false;
}

void Statement::run()
{
    while (step()) { }
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

int Statement::columnIndex(const char *name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        if (qstrcmp(sqlite3_column_name(m_statement, i), name) == 0)
            return i;
    }
    throw DatabaseError(u"no column named " % QString::fromUtf8(name), 0);
}

int Statement::columnIndex(const char *name, int likely) const
{
    if (likely >= 0 && likely < columnCount()
        && qstrcmp(sqlite3_column_name(m_statement, likely), name) == 0)
        return likely;
    return columnIndex(name);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t Statement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Statement::text(int column) const
{
    return optionalText(column).value_or(QString());
}

QByteArray Statement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    const int bytes = sqlite3_column_bytes(m_statement, column);
    return data == nullptr ? QByteArray() : QByteArray(data, bytes);
}

std::optional<std::int64_t> Statement::optionalInt64(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

std::optional<int> Statement::optionalInt(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

std::optional<double> Statement::optionalReal(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

std::optional<QByteArrayView> Statement::utf8(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (data == nullptr) {
        if (isNull(column))
            return std::nullopt;
        return QByteArrayView();
    }
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}

std::optional<QString> Statement::optionalText(int column) const
{
    // The file stores UTF-8: reading it as such converts once, where asking SQLite for UTF-16
    // would convert into a buffer of its own and copy that again. Only a NULL (or a failed
    // conversion) gives no pointer, so the type is asked only then.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (data == nullptr) {
        if (isNull(column))
            return std::nullopt;
        return QString();
    }
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

// --- Connection ------------------------------------------------------------------------

Connection::Connection(const QString &path, OpenMode mode) : m_path(path)
{
    const int flags = mode == OpenMode::readOnly ? SQLITE_OPEN_READONLY
                                                 : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = errorMessage(m_db, rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DatabaseError(message, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    try {
        execute("PRAGMA foreign_keys = ON");
    } catch (...) {
        // No destructor runs for an object whose constructor throws: close the handle here.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

Connection::~Connection()
{
    for (sqlite3_stmt *statement : std::as_const(m_idleStatements))
        sqlite3_finalize(statement);
    // Statements in use are owned by their callers and go back before this.
    sqlite3_close_v2(m_db);
}

void Connection::giveBack(sqlite3_stmt *statement, const QString &cacheKey) noexcept
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (m_db == nullptr || m_idleStatements.contains(cacheKey)) {
        sqlite3_finalize(statement);
        return;
    }
    m_idleStatements.insert(cacheKey, statement);
}

void Connection::check(int rc) const
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(DatabaseError(errorMessage(m_db, rc), sqlite3_extended_errcode(m_db)));
}

void Connection::raise(DatabaseError error) const
{
    if (m_transactionDepth > 0 && !m_rollbackCause && sqlite3_get_autocommit(m_db) != 0)
        m_rollbackCause = error;
    throw error;
}

Statement Connection::prepare(QStringView sql)
{
    requireLiveTransaction();
    QString cacheKey = sql.toString();
    if (sqlite3_stmt *idle = m_idleStatements.take(cacheKey))
        return Statement(*this, idle, std::move(cacheKey));
    sqlite3_stmt *statement = nullptr;
    const void *tail = nullptr;
    const int rc = sqlite3_prepare16_v3(m_db, sql.utf16(), static_cast<int>(sql.size() * 2),
                                        SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        check(rc);
    }
    // SQLite prepares the first statement only; a second one would silently never run.
    const auto used = static_cast<const char16_t *>(tail) - sql.utf16();
    if (tail != nullptr && !sql.sliced(used).trimmed().isEmpty()) {
        sqlite3_finalize(statement);
        throw DatabaseError(u"more than one statement in: " % sql.toString(), 0);
    }
    if (statement == nullptr) {
        throw DatabaseError(u"no statement in: " % sql.toString(), 0);
    }
    return Statement(*this, statement, std::move(cacheKey));
}

void Connection::execute(const char *sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : errorMessage(m_db, rc);
        sqlite3_free(error);
        raise(DatabaseError(message, sqlite3_extended_errcode(m_db)));
    }
}

std::int64_t Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

std::int64_t Connection::totalChanges() const
{
    return sqlite3_total_changes64(m_db);
}

void Connection::requireLiveTransaction() const
{
    if (m_transactionDepth > 0 && sqlite3_get_autocommit(m_db) != 0) {
        if (m_rollbackCause)
            throw *m_rollbackCause;
        throw DatabaseError(
            QStringLiteral("The transaction was rolled back after an earlier error."), 0);
    }
}

Connection::Scope::Scope(Connection &connection, ScopeKind kind)
    : m_connection(connection), m_kind(kind)
{
    m_connection.requireLiveTransaction();
    if (m_connection.m_transactionDepth == 0)
        m_connection.m_rollbackCause.reset();
    // Prepared once and kept, like every statement: an import opens a savepoint per file.
    // Savepoints are named by depth, so a few names serve every nesting; SQLite allows a name
    // again once the savepoint that had it has ended.
    if (kind == ScopeKind::transaction) {
        m_connection.run(u"BEGIN IMMEDIATE");
    } else {
        m_name = u"mirl_sp_" % QString::number(m_connection.m_transactionDepth);
        m_connection.run(QString(u"SAVEPOINT " % m_name));
    }
    ++m_connection.m_transactionDepth;
}

void Connection::Scope::commit()
{
    // Committing what SQLite already rolled back would only say "no transaction is active".
    m_connection.requireLiveTransaction();
    if (m_kind == ScopeKind::transaction)
        m_connection.run(u"COMMIT");
    else
        m_connection.run(QString(u"RELEASE " % m_name));
    m_done = true;
    --m_connection.m_transactionDepth;
}

Connection::Scope::~Scope()
{
    if (m_done)
        return;
    --m_connection.m_transactionDepth;
    // A rollback can itself fail (the file is gone); the original error is the one to report,
    // so a failure here is swallowed. If SQLite already rolled the transaction back on its
    // own (a full disk), there is nothing left to undo.
    if (m_kind == ScopeKind::transaction) {
        if (!sqlite3_get_autocommit(m_connection.m_db))
            sqlite3_exec(m_connection.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray name = m_name.toLatin1();
        const QByteArray sql = "ROLLBACK TO " + name + "; RELEASE " + name;
        sqlite3_exec(m_connection.m_db, sql.constData(), nullptr, nullptr, nullptr);
    }
}

} // namespace mirl::sql
