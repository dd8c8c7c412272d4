/*
 * Opens the SQLite store that belongs to the current tenant and gives the rest of the class its
 * connection, statements, transactions and key-value metadata. open() resolves the tenant, picks
 * the file, taking over the shared file where needed, and lets openAt() connect, probe for write
 * access, migrate and repair. The metadata calls and inTransaction() go through open() first,
 * while prepare(), exec() and execSql() use the connection as it stands. The connection name, the
 * current tenant and the transaction depth are shared by all of these, and a running transaction
 * pins the file.
 */
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_support.h"

// The offline store: its rows' names, its place and file, opening and closing,
// the connection, statements and transactions, the bound tenant and the meta
// values. The other topics are in offline_database_<topic>.cpp.

namespace qv {

using namespace offline_store_detail;

// --- models ---

OfflineOrderSyncStatus parseOfflineOrderSyncStatus(const QString &text) {
    // Case and outer spaces do not matter, so " Synced " gives synced. Empty or unknown text falls
    // through to pending.
    const QString t = text.trimmed().toLower();
    if (t == u"syncing") {
        return OfflineOrderSyncStatus::syncing;
    }
    if (t == u"synced") {
        return OfflineOrderSyncStatus::synced;
    }
    if (t == u"failed") {
        return OfflineOrderSyncStatus::failed;
    }
    if (t == u"dismissed") {
        return OfflineOrderSyncStatus::dismissed;
    }
    return OfflineOrderSyncStatus::pending;
}

QString offlineOrderSyncStatusName(OfflineOrderSyncStatus status) {
    switch (status) {
    case OfflineOrderSyncStatus::pending:
        return QStringLiteral("pending");
    case OfflineOrderSyncStatus::syncing:
        return QStringLiteral("syncing");
    case OfflineOrderSyncStatus::synced:
        return QStringLiteral("synced");
    case OfflineOrderSyncStatus::failed:
        return QStringLiteral("failed");
    case OfflineOrderSyncStatus::dismissed:
        return QStringLiteral("dismissed");
    }
    return QStringLiteral("pending");
}

// A positive local number 12 shows as "OFF-12"; without one, or with zero or less, the first eight
// characters of the uuid stand in.
QString OfflineOrderRow::displayLabel() const {
    if (localOrderNumber && *localOrderNumber > 0) {
        return QStringLiteral("OFF-") + QString::number(*localOrderNumber);
    }
    return uuid.left(8);
}

std::optional<QJsonObject> OfflineOrderRow::decodedPayload() const { return dbDecodeObject(payloadJson); }

bool OfflineOrderRow::isRestrictedPurchase() const {
    const auto payload = decodedPayload();
    if (!payload) {
        return false;
    }
    // Payloads may carry the flag under either spelling, and one of them being a JSON boolean true
    // is enough. The text "true" or the number 1 does not count.
    const QJsonValue a = payload->value(QLatin1String("modo_restrito"));
    const QJsonValue b = payload->value(QLatin1String("modoRestrito"));
    return (a.isBool() && a.toBool()) || (b.isBool() && b.toBool());
}

std::optional<QString> OfflineOrderRow::localAuthCode() const {
    const auto payload = decodedPayload();
    if (!payload) {
        return std::nullopt;
    }
    QJsonValue value = payload->value(QLatin1String("authCode"));
    // Only an absent or null authCode falls back to the second key. A blank authCode is taken as
    // it is and ends as no code.
    if (value.isUndefined() || value.isNull()) {
        value = payload->value(QLatin1String("authenticationCode"));
    }
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    // A numeric code is printed with up to 15 significant digits, so 123456 gives "123456" rather
    // than an exponent form.
    const QString code = value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString().trimmed();
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

namespace offline_catalog {
QString unknownSupplierName() { return QStringLiteral("Não identificado"); }
// Matches the name with or without the accent, in upper or lower case, so both spellings count as
// the unknown supplier.
bool isUnknownSupplierName(const QString &name) {
    const QString n = name.trimmed().toLower();
    return n == u"nao identificado" || n == u"não identificado";
}
}  // namespace offline_catalog

// --- the database ---

OfflineDatabase::OfflineDatabase()
    : m_connectionName(QStringLiteral("qv_offline_%1").arg(++g_connectionCounter)) {}

OfflineDatabase::~OfflineDatabase() { close(); }

OfflineDatabase &OfflineDatabase::instance() { return AppScope::root().get<OfflineDatabase>(); }

QString OfflineDatabase::baseDir() { return QDir(documentsDir()).filePath(QStringLiteral("Quarvex_/offline")); }

QString OfflineDatabase::sharedFilePath() { return QDir(baseDir()).filePath(QStringLiteral("offline.db")); }

QString OfflineDatabase::tenantFilePath(qint64 tenantId) {
    return QDir(baseDir()).filePath(QStringLiteral("tenant_%1/offline.db").arg(tenantId));
}

// The client code is the tenant id plus 1000: "1007" gives tenant 7. A code of 1000 or less, text
// that is not a number, or an exception while reading the preference gives no tenant.
std::optional<qint64> OfflineDatabase::resolveBoundTenantId() {
    try {
        const std::optional<QString> code = AuthPreferences::getCodigoCliente();
        if (!code) {
            return std::nullopt;
        }
        bool ok = false;
        const qint64 n = code->trimmed().toLongLong(&ok);
        if (!ok || n <= 1000) {
            return std::nullopt;
        }
        return n - 1000;
    } catch (...) {
        return std::nullopt;
    }
}

void OfflineDatabase::close() {
    if (m_open) {
        {
            // The handle lives in its own block because Qt wants no QSqlDatabase copy alive when
            // the connection is removed by name.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
    m_readOnly = false;
    m_path.clear();
    m_tenant.reset();
    m_transactionDepth = 0;
}

QSqlDatabase OfflineDatabase::open() {
    const std::optional<qint64> tenant = resolveBoundTenantId();
    if (m_open) {
        // With no tenant resolved, the file already open stays in use. If tenant 7 is open and the
        // client code disappears, calls go on reaching the file of tenant 7.
        if (!tenant || (m_tenant && *m_tenant == *tenant)) {
            return QSqlDatabase::database(m_connectionName, false);
        }
        if (m_transactionDepth > 0) {
            // Never switch files under a running transaction.
            return QSqlDatabase::database(m_connectionName, false);
        }
        // A shared connection is closed, not rebound; another tenant's too.
        close();
    }
    openAt(resolvePath(tenant), tenant);
    return QSqlDatabase::database(m_connectionName, false);
}

// Returns the new path, or nothing when the main file could not be renamed; in that case the side
// files are not touched either.
std::optional<QString> OfflineDatabase::setAsideUnreadableStoreFile(const QString &path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString target = path + QStringLiteral(".damaged-") + stamp;
    if (!QFile::rename(path, target)) {
        return std::nullopt;
    }
    // SQLite finds the journal files by the name of the database. They take the same new name, so
    // they stay paired with the old file and do not lie beside a new one made at this path.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (QFile::exists(side)) {
            QFile::rename(side, target + QLatin1String(suffix));
        }
    }
    return target;
}

QString OfflineDatabase::resolvePath(std::optional<qint64> tenant) {
    if (!storeDirReady(baseDir())) {
        throw OfflineStoreError(kFolderFailed, QStringLiteral("mkdir ") + baseDir(), 0);
    }
    // No tenant, or an id below 1, uses the shared file. Otherwise the tenant's folder must be
    // ready before its file is looked for or copied into.
    if (!tenant || *tenant < 1) {
        return sharedFilePath();
    }
    const QString path = tenantFilePath(*tenant);
    if (!storeDirReady(QFileInfo(path).absolutePath())) {
        throw OfflineStoreError(kFolderFailed, QStringLiteral("mkdir ") + QFileInfo(path).absolutePath(), 0);
    }
    // The shared file is taken over only while the tenant has no file of its own, so an existing
    // tenant file is not replaced here.
    if (!QFile::exists(path) && QFile::exists(sharedFilePath())) {
        adoptSharedFile(path);
    }
    return path;
}

// Copies the shared file to a side name and renames it once complete, so tenantPath does not hold
// a half-written copy. A damaged shared file is set aside and the method returns without a tenant
// file, which openAt() then creates. Other failures throw.
void OfflineDatabase::adoptSharedFile(const QString &tenantPath) {
    const QString shared = sharedFilePath();
    switch (storeFileState(shared)) {
    case StoreFileState::damaged:
        setAsideDamaged(shared);
        return;
    case StoreFileState::unreachable:
        // Never a new empty file in place of the one that could not be read.
        throw OfflineStoreError(kSharedUnreachable, QStringLiteral("read ") + shared, 0);
    case StoreFileState::readable:
        break;
    }
    // VACUUM INTO reads through the connection, so rows still in the -wal come
    // along; its output may be an empty file, made owner-only first.
    const QString partial = tenantPath + QStringLiteral(".adopting");
    // A leftover of an earlier interrupted copy must go, since VACUUM INTO refuses a target that
    // already has content.
    QFile::remove(partial);
    // The copy runs on a connection of its own name, apart from m_connectionName, which openAt()
    // adds later.
    const QString name = QStringLiteral("qv_offline_adopt_%1").arg(++g_connectionCounter);
    bool copied = false;
    QString detail = QStringLiteral("create ") + partial;
    int code = 0;
    if (createPrivateStoreFile(partial)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(shared);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(partial);
            copied = q.exec();
            if (!copied) {
                detail = QStringLiteral("VACUUM INTO: ") + q.lastError().text();
                code = primaryCodeOf(q.lastError());
            }
        } else {
            detail = QStringLiteral("open ") + shared + QStringLiteral(": ") + db.lastError().text();
            code = primaryCodeOf(db.lastError());
        }
        db.close();
    }
    // The query and the handle ended with the block above, so the connection can go. If the side
    // file could not be created, no such connection exists and this does nothing.
    QSqlDatabase::removeDatabase(name);
    // QFile::rename does not overwrite, so a tenant file that appeared in the meantime makes this
    // fail and the copy is discarded.
    if (copied && !QFile::rename(partial, tenantPath)) {
        copied = false;
        detail = QStringLiteral("rename ") + partial;
    }
    if (!copied) {
        QFile::remove(partial);
        dbLog().warning(QStringLiteral("Falha ao copiar o arquivo offline compartilhado"), detail);
        // No tenant file is left, so the next opening copies again.
        throw OfflineStoreError(kCopyFailed, detail, code);
    }
    restrictStoreFileModes(tenantPath);
    // The shared file is kept aside so no second tenant takes its orders.
    moveStoreFiles(shared, shared + QStringLiteral(".adopted-") +
                               QFileInfo(QFileInfo(tenantPath).absolutePath()).fileName() + QLatin1Char('-') +
                               fileStamp());
}

// Adds the connection under m_connectionName and opens it in the given mode. The name must be
// free, so callers disconnect first. Setting m_open is left to the caller.
bool OfflineDatabase::connectAt(const QString &path, ConnectMode mode, QSqlError *error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    switch (mode) {
    case ConnectMode::readWrite:
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        break;
    case ConnectMode::readOnly:
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
        break;
    case ConnectMode::snapshot:
        // A WAL file whose journal files cannot be made beside it (a folder
        // this user may not write) and has no -wal: read as it lies on disk.
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        break;
    }
    if (db.open()) {
        return true;
    }
    *error = db.lastError();
    // The handle is emptied before the removal, and the removal frees the name so that another
    // mode can be tried under it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    return false;
}

// Unlike close(), this keeps the path, tenant and transaction depth, because openReadOnly()
// reconnects to the same file.
void OfflineDatabase::disconnect() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

// A read-only session on the file; its first read fails when it cannot be read at all.
void OfflineDatabase::openReadOnly(const QString &path) {
    QSqlError error;
    // SQLite can report a successful open without having read the file, so a real query on
    // offline_meta decides whether the session works.
    const auto readsBack = [this](QSqlError &failure) {
        QSqlQuery check(QSqlDatabase::database(m_connectionName, false));
        if (check.exec(QStringLiteral("SELECT COUNT(*) FROM offline_meta"))) {
            return true;
        }
        failure = check.lastError();
        return false;
    };
    disconnect();
    if (!connectAt(path, ConnectMode::readOnly, &error)) {
        fail(error, QStringLiteral("open read-only ") + path);
    }
    m_open = true;
    if (readsBack(error)) {
        return;
    }
    const int code = primaryCodeOf(error);
    // Codes 8 (read-only) and 14 (cannot open) lead to the snapshot attempt. It is made only
    // without a -wal file, because an immutable session ignores that file and would miss the rows
    // in it.
    if ((code == 8 || code == 14) && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        disconnect();
        if (!connectAt(path, ConnectMode::snapshot, &error)) {
            fail(error, QStringLiteral("open snapshot ") + path);
        }
        m_open = true;
        if (readsBack(error)) {
            return;
        }
    }
    fail(error, QStringLiteral("read ") + path);
}

// Whether this connection cannot write its file: a write rolled back at once
// fails as read-only (or the journal files cannot be made beside the file).
bool OfflineDatabase::writeProbeFails() {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const auto refused = [](const QSqlQuery &q) {
        const int code = primaryCodeOf(q.lastError());
        return code == 8 || code == 14 || code == 3;  // read-only, cannot open, no permission
    };
    // The probe writes the user_version back with its own value, for example 5 over 5, so nothing
    // would change even before the rollback. Only the refusal codes count: a store that is merely
    // busy gives false and is not treated as read-only.
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        return refused(version);
    }
    const int current = version.value(0).toInt();
    // Ends the read statement so that it is no longer active when the transaction begins.
    version.finish();
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return refused(begin);
    }
    QSqlQuery write(db);
    // The error is judged before the rollback runs.
    const bool failed = !write.exec(QStringLiteral("PRAGMA user_version = %1").arg(current)) && refused(write);
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return failed;
}

void OfflineDatabase::writeBoundTenant(qint64 tenant) {
    QSqlQuery read = prepare(QStringLiteral("SELECT value FROM offline_meta WHERE key = 'bound_tenant_id' LIMIT 1"));
    exec(read);
    if (read.next()) {
        // A file keeps the unit it was first bound to.
        return;
    }
    QSqlQuery q = prepare(QStringLiteral("INSERT INTO offline_meta (key, value) VALUES ('bound_tenant_id', ?)"));
    q.addBindValue(QString::number(tenant));
    exec(q);
}

void OfflineDatabase::openAt(const QString &path, std::optional<qint64> tenant) {
    // True only the first time a path is opened by this object. The damage check and the upload
    // recovery depend on it, and a failed opening erases the path again so that the next attempt
    // repeats both.
    const bool firstOpening = m_checkedPaths.insert(path).second;
    if (firstOpening && QFile::exists(path) && storeFileState(path) == StoreFileState::damaged) {
        setAsideDamaged(path);
    }
    const bool created = !QFile::exists(path) && createPrivateStoreFile(path);
    restrictStoreFileModes(path);
    QSqlError error;
    if (!connectAt(path, ConnectMode::readWrite, &error)) {
        // A file made just now is removed when connecting fails. Left behind, it would count as an
        // existing tenant file and keep resolvePath() from adopting the shared one.
        if (created) {
            QFile::remove(path);
        }
        m_checkedPaths.erase(path);
        fail(error, QStringLiteral("open ") + path);
    }
    m_open = true;
    m_path = path;
    m_tenant = tenant;
    m_readOnly = false;
    try {
        // The probe comes before the journal mode, the migration and the tenant binding, since
        // those steps write. A read-only store returns early and skips all of them.
        if (writeProbeFails()) {
            // A store this user may read but not write: its rows can be seen.
            openReadOnly(path);
            m_readOnly = true;
            dbLog().warning(QStringLiteral("Banco offline aberto somente para leitura"), path);
            return;
        }
        execSql(QStringLiteral("PRAGMA journal_mode=WAL"));
        execSql(QStringLiteral("PRAGMA synchronous=FULL"));
        migrate();
        restrictStoreFileModes(path);
        if (tenant && *tenant >= 1) {
            writeBoundTenant(*tenant);
        }
        persistDamagedNotice();
        // Only the first opening may treat syncing rows as interrupted. After a switch of tenants
        // and back, such a row can belong to an upload still running in this process.
        if (firstOpening) {
            recoverInterruptedUploads();
        }
        if (tenant && *tenant >= 1 && path == tenantFilePath(*tenant)) {
            mergeStrandedSharedFile(*tenant);
        }
    } catch (...) {
        // Resets the connection and the members set above, so a half-prepared store is not taken
        // for an open one.
        close();
        m_checkedPaths.erase(path);
        throw;
    }
}

// Rows still marked syncing become failed with a fixed message, so an upload that was cut off does
// not stay in progress forever.
void OfflineDatabase::recoverInterruptedUploads() {
    QSqlQuery q = prepare(QStringLiteral(
        "UPDATE offline_orders SET status = 'failed', last_error = ? WHERE status = 'syncing'"));
    q.addBindValue(kInterruptedUpload);
    try {
        exec(q);
    } catch (const OfflineStoreError &) {
        // A read-only store still opens; its rows stay as they are.
    }
}

// Does not call open(), because openAt() uses it while an opening is still under way. Other
// callers open the store first.
QSqlQuery OfflineDatabase::prepare(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(sql)) {
        fail(q.lastError(), sql);
    }
    return q;
}

void OfflineDatabase::exec(QSqlQuery &query) {
    if (!query.exec()) {
        fail(query.lastError(), query.lastQuery());
    }
}

void OfflineDatabase::execSql(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(sql)) {
        fail(q.lastError(), sql);
    }
}

// Runs fn in one transaction. A nested call joins the outer one: the depth goes from 1 to 2 and
// back, and only the outermost call commits. An exception from a nested call rolls everything back
// if it reaches the outermost call; if the outer fn catches it, the writes made so far are
// committed with the rest.
void OfflineDatabase::inTransaction(const std::function<void()> &fn) {
    open();
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        try {
            fn();
        } catch (...) {
            --m_transactionDepth;
            throw;
        }
        --m_transactionDepth;
        return;
    }
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // halfway through fn.
    execSql(QStringLiteral("BEGIN IMMEDIATE"));
    m_transactionDepth = 1;
    try {
        fn();
        execSql(QStringLiteral("COMMIT"));
        m_transactionDepth = 0;
    } catch (...) {
        m_transactionDepth = 0;
        // The rollback bypasses execSql(), so its own failure cannot replace the exception being
        // passed on.
        QSqlQuery rollback(QSqlDatabase::database(m_connectionName, false));
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// The id stored in the file comes first, then the tenant it was opened for, then the client code
// in the preferences. A stored value that is not a positive number is passed over.
std::optional<qint64> OfflineDatabase::boundTenantId() {
    if (const auto value = getMeta(QStringLiteral("bound_tenant_id"))) {
        bool ok = false;
        const qint64 n = value->trimmed().toLongLong(&ok);
        if (ok && n > 0) {
            return n;
        }
    }
    if (m_tenant) {
        return m_tenant;
    }
    return resolveBoundTenantId();
}

// --- the shared file beside a unit's file ---

std::optional<QString> OfflineDatabase::getMeta(const QString &key) {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT value FROM offline_meta WHERE key = ? LIMIT 1"));
    q.addBindValue(key);
    exec(q);
    if (!q.next()) {
        return std::nullopt;
    }
    return q.value(0).toString();
}

void OfflineDatabase::setMeta(const QString &key, const QString &value) {
    open();
    QSqlQuery q = prepare(QStringLiteral("INSERT OR REPLACE INTO offline_meta (key, value) VALUES (?, ?)"));
    q.addBindValue(key);
    q.addBindValue(value);
    exec(q);
}

void OfflineDatabase::removeMeta(const QString &key) {
    open();
    QSqlQuery q = prepare(QStringLiteral("DELETE FROM offline_meta WHERE key = ?"));
    q.addBindValue(key);
    exec(q);
}

std::optional<QDateTime> OfflineDatabase::catalogUpdatedAt() {
    const auto value = getMeta(QStringLiteral("catalog_updated_at"));
    return value ? dbParseIso(*value) : std::nullopt;
}

// Null and unreadable text give 0. Text is trimmed and needs a decimal point: " 3.5 " gives 3.5,
// while "3,5" gives 0.
double OfflineDatabase::toDouble(const QVariant &value) {
    if (value.isNull()) {
        return 0;
    }
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
        type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        return value.toDouble();
    }
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// Stores the new value before returning it. With 41 stored and a step of 1 the result is 42; a
// missing or unreadable value counts as 0, so a step of -1 then gives -1.
qint64 OfflineDatabase::nextSequence(const QString &key, int step) {
    const auto stored = getMeta(key);
    bool ok = false;
    qint64 last = stored ? stored->trimmed().toLongLong(&ok) : 0;
    if (!ok) {
        last = 0;
    }
    const qint64 next = last + step;
    setMeta(key, QString::number(next));
    return next;
}

// --- catalogue ---

}  // namespace qv
