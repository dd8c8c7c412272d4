#include "offline/storage/offline_database.h"

#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"
#include "utils/preferences/auth_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QUrl>
#include <QVariant>

#include <atomic>

namespace qv {

namespace {

const Logger &dbLog() {
    static const Logger logger(QStringLiteral("OfflineDatabase"));
    return logger;
}

const QString kInterruptedUpload = QStringLiteral("Envio interrompido. Envie de novo.");
const QString kDamagedNotice =
    QStringLiteral("O banco offline deste computador estava danificado e foi guardado à parte.");
const QString kDamagedNoticeKey = QStringLiteral("damaged_store_notice_v1");
const QString kSharedMergeKey = QStringLiteral("shared_store_merge_v1");
const QString kDraftKey = QStringLiteral("purchase_draft_json");
const QString kOverridesKey = QStringLiteral("offline_purchase_price_overrides_v1");
const QString kPriceTablesKey = QStringLiteral("offline_price_tables_v1");
const QString kFolderFailed = QStringLiteral(
    "Não foi possível criar a pasta do banco offline (Documentos/Quarvex_/offline). Verifique as permissões da pasta "
    "e tente de novo.");
const QString kCopyFailed = QStringLiteral(
    "Não foi possível preparar o banco offline desta unidade: os dados offline deste computador não puderam ser "
    "copiados para ela. Verifique se a pasta Documentos/Quarvex_/offline permite gravação e tente de novo.");
const QString kSharedUnreachable = QStringLiteral(
    "Não foi possível ler os dados offline deste computador (Documentos/Quarvex_/offline/offline.db). Verifique as "
    "permissões da pasta e tente de novo.");

#ifndef Q_OS_WIN
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
#endif

QString nowIso() { return Clock::current().now().toString(Qt::ISODateWithMs); }

QString isoOf(const QDateTime &time) { return time.toString(Qt::ISODateWithMs); }

std::optional<QDateTime> dbParseIso(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    QDateTime parsed = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        parsed = QDateTime::fromString(t, Qt::ISODate);
    }
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

std::optional<qint64> dbIntOf(const QVariant &value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> dbTextOf(const QVariant &value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

QVariant orNull(const std::optional<QString> &text) { return text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString)); }
// An empty text for a column that takes no NULL: a null QString binds as NULL.
QString textOrEmpty(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }
QVariant orNull(const std::optional<qint64> &n) { return n ? QVariant(*n) : QVariant(QMetaType(QMetaType::LongLong)); }

std::optional<QJsonObject> dbDecodeObject(const QString &text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return std::nullopt;
    }
    return doc.object();
}

QString dbEncode(const QJsonObject &object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

qint64 dbJsonInt(const QJsonValue &value) {
    if (value.isDouble()) {
        return static_cast<qint64>(value.toDouble());
    }
    bool ok = false;
    const qint64 n = value.toVariant().toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The user text of a failed statement.
QString userTextFor(int code) {
    if (code == 13) {
        return QStringLiteral("Não foi possível gravar no banco offline: o disco está cheio. Libere espaço e tente de novo.");
    }
    if (code == 8) {
        return QStringLiteral("Não foi possível gravar no banco offline: o arquivo está somente leitura.");
    }
    return QStringLiteral("Não foi possível acessar o banco offline deste computador.");
}

int primaryCodeOf(const QSqlError &error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : 0;
}

[[noreturn]] void fail(const QSqlError &error, const QString &what) {
    const int code = primaryCodeOf(error);
    const QString detail = what + QStringLiteral(": ") + error.text();
    dbLog().warning(QStringLiteral("Falha no banco offline"), detail);
    throw OfflineStoreError(userTextFor(code), detail, code);
}

std::atomic<int> g_connectionCounter{0};

const char *kOrderColumns =
    "uuid, supplier_name, supplier_id, total, status, payload_json, created_at, synced_at, server_order_number, "
    "last_error, local_order_number";
const char *kMaterialColumns =
    "material_id, code, name, unit, purchase_price, sale_price, local_uuid, server_id, origin, pending_sync, "
    "last_error, category";
const char *kSupplierColumns =
    "id, name, code, document, pagamento_id, is_selectable, price_table, local_uuid, server_id, origin, "
    "pending_sync";
const char *kPagamentoColumns =
    "id, nome_completo, cpf_cnpj, telefone, payment_kind, chave_pix, tipo_chave_pix, banco_nome, banco_codigo, "
    "agencia, conta, tipo_conta, pending_sync, updated_at";

OfflineOrderRow orderFromQuery(const QSqlQuery &q) {
    OfflineOrderRow row;
    row.uuid = q.value(0).isNull() ? QString() : q.value(0).toString();
    row.supplierName = q.value(1).isNull() ? QString() : q.value(1).toString();
    row.supplierId = dbIntOf(q.value(2)).value_or(0);
    row.total = OfflineDatabase::toDouble(q.value(3));
    row.status = parseOfflineOrderSyncStatus(q.value(4).toString());
    row.payloadJson = q.value(5).isNull() ? QStringLiteral("{}") : q.value(5).toString();
    row.createdAt = dbParseIso(q.value(6).toString()).value_or(QDateTime::currentDateTime());
    row.syncedAt = dbParseIso(q.value(7).toString());
    row.serverOrderNumber = dbIntOf(q.value(8));
    row.lastError = dbTextOf(q.value(9));
    row.localOrderNumber = dbIntOf(q.value(10));
    return row;
}

QString originOf(const QVariant &value) {
    const QString origin = value.isNull() ? QString() : value.toString().trimmed();
    return origin.isEmpty() ? QStringLiteral("imported") : origin;
}

bool flagOf(const QVariant &value, bool fallback) {
    const std::optional<qint64> n = dbIntOf(value);
    return n ? *n != 0 : fallback;
}

OfflineMaterialRow materialFromQuery(const QSqlQuery &q) {
    OfflineMaterialRow row;
    row.materialId = dbIntOf(q.value(0)).value_or(0);
    row.code = q.value(1).isNull() ? QString() : q.value(1).toString();
    row.name = q.value(2).isNull() ? QString() : q.value(2).toString();
    row.unit = q.value(3).isNull() ? QString() : q.value(3).toString();
    row.purchasePrice = OfflineDatabase::toDouble(q.value(4));
    row.salePrice = OfflineDatabase::toDouble(q.value(5));
    row.localUuid = dbTextOf(q.value(6));
    row.serverId = dbIntOf(q.value(7));
    row.origin = originOf(q.value(8));
    row.pendingSync = flagOf(q.value(9), false);
    row.lastError = dbTextOf(q.value(10));
    row.category = dbTextOf(q.value(11));
    return row;
}

OfflineSupplierRow supplierFromQuery(const QSqlQuery &q) {
    OfflineSupplierRow row;
    row.id = dbIntOf(q.value(0)).value_or(0);
    row.name = q.value(1).isNull() ? QString() : q.value(1).toString();
    row.code = dbTextOf(q.value(2));
    row.document = dbTextOf(q.value(3));
    row.pagamentoId = dbIntOf(q.value(4));
    row.isSelectable = flagOf(q.value(5), true) && !offline_catalog::isUnknownSupplierName(row.name);
    row.priceTable = dbTextOf(q.value(6));
    row.localUuid = dbTextOf(q.value(7));
    row.serverId = dbIntOf(q.value(8));
    row.origin = originOf(q.value(9));
    row.pendingSync = flagOf(q.value(10), false);
    return row;
}

OfflinePagamentoRecord pagamentoFromQuery(const QSqlQuery &q) {
    OfflinePagamentoRecord r;
    r.id = dbIntOf(q.value(0)).value_or(0);
    r.nomeCompleto = q.value(1).isNull() ? QString() : q.value(1).toString();
    r.cpfCnpj = dbTextOf(q.value(2));
    r.telefone = dbTextOf(q.value(3));
    r.paymentKind = parseOfflinePaymentKind(dbTextOf(q.value(4)));
    r.chavePix = dbTextOf(q.value(5));
    r.tipoChavePix = dbTextOf(q.value(6));
    r.bancoNome = dbTextOf(q.value(7));
    r.bancoCodigo = dbTextOf(q.value(8));
    r.agencia = dbTextOf(q.value(9));
    r.conta = dbTextOf(q.value(10));
    r.tipoConta = dbTextOf(q.value(11));
    r.pendingSync = flagOf(q.value(12), false);
    r.updatedAt = dbParseIso(q.value(13).toString());
    return r;
}

}  // namespace

// --- models ---

OfflineOrderSyncStatus parseOfflineOrderSyncStatus(const QString &text) {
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
    if (value.isUndefined() || value.isNull()) {
        value = payload->value(QLatin1String("authenticationCode"));
    }
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    const QString code = value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString().trimmed();
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

namespace offline_catalog {
QString unknownSupplierName() { return QStringLiteral("Não identificado"); }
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

std::optional<QString> OfflineDatabase::setAsideUnreadableStoreFile(const QString &path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString target = path + QStringLiteral(".damaged-") + stamp;
    if (!QFile::rename(path, target)) {
        return std::nullopt;
    }
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (QFile::exists(side)) {
            QFile::rename(side, target + QLatin1String(suffix));
        }
    }
    return target;
}

QString OfflineDamagedStoreNotice::text() const {
    QStringList names;
    for (const QString &file : setAsideFiles) {
        names.append(QDir::toNativeSeparators(file));
    }
    return message + (names.size() == 1 ? QStringLiteral("\nArquivo guardado: ") : QStringLiteral("\nArquivos guardados: ")) +
           names.join(QStringLiteral(", "));
}

namespace {

QString noticePlaceName(OfflineStoreNoticePlace place) {
    return place == OfflineStoreNoticePlace::offlineEntry ? QStringLiteral("offline_entry")
                                                          : QStringLiteral("online_login");
}

QStringList jsonStrings(const QJsonValue &value) {
    QStringList list;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isString() && !item.toString().isEmpty()) {
            list.append(item.toString());
        }
    }
    return list;
}

enum class StoreFileState { readable, damaged, unreachable };

bool isDamageCode(int code) { return code == 11 || code == 26; }  // corrupt, not a database

// Whether the file opens as SQLite and passes a quick check; a file this user
// may not read is unreachable, never damaged. The check only reads.
StoreFileState storeFileState(const QString &path) {
    const QString name = QStringLiteral("qv_offline_check_%1").arg(++g_connectionCounter);
    StoreFileState state = StoreFileState::unreachable;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            state = isDamageCode(primaryCodeOf(db.lastError())) ? StoreFileState::damaged : StoreFileState::unreachable;
        } else {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA quick_check"))) {
                state = q.next() && q.value(0).toString() == u"ok" ? StoreFileState::readable : StoreFileState::damaged;
            } else {
                state = isDamageCode(primaryCodeOf(q.lastError())) ? StoreFileState::damaged
                                                                    : StoreFileState::unreachable;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return state;
}

// The store file and its journal files, as far as they exist, lose every
// right of the group and of others (a read-only file stays read-only).
void restrictStoreFileModes(const QString &path) {
#ifndef Q_OS_WIN
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        const QFileInfo info(file);
        if (!info.exists()) {
            continue;
        }
        constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ExeOwner;
        if (info.permissions() & kOthers) {
            QFile::setPermissions(file, info.permissions() & kOwnerOnlyFile);
        }
    }
#else
    Q_UNUSED(path);
#endif
}

// A new, empty store file only its owner may read (SQLite gives its journal
// files the modes of the database file).
bool createPrivateStoreFile(const QString &path) {
    QFile file(path);
#ifndef Q_OS_WIN
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile);
#else
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#endif
}

// Moves a store file and its journal files to the name given.
bool moveStoreFiles(const QString &from, const QString &to) {
    if (!QFile::rename(from, to)) {
        return false;
    }
    for (const char *suffix : {"-wal", "-shm"}) {
        if (QFile::exists(from + QLatin1String(suffix))) {
            QFile::rename(from + QLatin1String(suffix), to + QLatin1String(suffix));
        }
    }
    return true;
}

QString fileStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")); }

}  // namespace

std::optional<OfflineDamagedStoreNotice> OfflineDatabase::takeDamagedStoreNotice(OfflineStoreNoticePlace place) {
    const QString placeName = noticePlaceName(place);
    QStringList files;
    try {
        open();
        if (!m_readOnly) {
            persistDamagedNotice();
        }
        if (const auto stored = getMeta(kDamagedNoticeKey)) {
            QJsonObject notice = dbDecodeObject(*stored).value_or(QJsonObject());
            QStringList shown = jsonStrings(notice.value(QLatin1String("shown")));
            if (!shown.contains(placeName)) {
                files = jsonStrings(notice.value(QLatin1String("files")));
                shown.append(placeName);
                if (shown.contains(noticePlaceName(OfflineStoreNoticePlace::offlineEntry)) &&
                    shown.contains(noticePlaceName(OfflineStoreNoticePlace::onlineLogin))) {
                    removeMeta(kDamagedNoticeKey);
                } else {
                    notice.insert(QStringLiteral("shown"), QJsonArray::fromStringList(shown));
                    setMeta(kDamagedNoticeKey, dbEncode(notice));
                }
            }
        }
    } catch (const OfflineStoreError &) {
        // A store that cannot be opened or written still gives the files of this run.
    }
    if (!m_damagedFiles.isEmpty() && m_damagedShownUnstored.insert(place).second) {
        files.append(m_damagedFiles);
    }
    if (files.isEmpty()) {
        return std::nullopt;
    }
    files.removeDuplicates();
    return OfflineDamagedStoreNotice{kDamagedNotice, files};
}

void OfflineDatabase::setAsideDamaged(const QString &path) {
    if (const auto aside = setAsideUnreadableStoreFile(path)) {
        dbLog().warning(QStringLiteral("Banco offline danificado guardado em ") + *aside);
        m_damagedFiles.append(*aside);
        m_damagedShownUnstored.clear();
    }
}

void OfflineDatabase::persistDamagedNotice() {
    if (m_damagedFiles.isEmpty()) {
        return;
    }
    try {
        QJsonObject notice = dbDecodeObject(getMeta(kDamagedNoticeKey).value_or(QString())).value_or(QJsonObject());
        QStringList files = jsonStrings(notice.value(QLatin1String("files")));
        files.append(m_damagedFiles);
        files.removeDuplicates();
        notice.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
        // A new damage is told again at both places.
        notice.insert(QStringLiteral("shown"), QJsonArray());
        notice.insert(QStringLiteral("at"), nowIso());
        setMeta(kDamagedNoticeKey, dbEncode(notice));
        m_damagedFiles.clear();
        m_damagedShownUnstored.clear();
    } catch (const OfflineStoreError &) {
        // Kept for this run; the next writable opening stores it.
    }
}

std::optional<OfflineSharedStoreMerge> OfflineDatabase::takeSharedStoreMerge() {
    const auto stored = getMeta(kSharedMergeKey);
    if (!stored) {
        return std::nullopt;
    }
    OfflineSharedStoreMerge merge;
    for (const QJsonValue &value : dbDecodeObject(*stored).value_or(QJsonObject()).value(QLatin1String("orders")).toArray()) {
        const QJsonObject order = value.toObject();
        merge.orders.append({order.value(QLatin1String("from")).toString(), order.value(QLatin1String("to")).toString()});
    }
    removeMeta(kSharedMergeKey);
    if (merge.orders.isEmpty()) {
        return std::nullopt;
    }
    return merge;
}

namespace {

// The store's folder, made owner-only; one that is there but not this user's
// (a store another account left) is still read, read-only, as the opening
// decides: the folder is never taken through a link.
bool storeDirReady(const QString &path) {
    if (makePrivateDir(path)) {
        return true;
    }
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

}  // namespace

QString OfflineDatabase::resolvePath(std::optional<qint64> tenant) {
    if (!storeDirReady(baseDir())) {
        throw OfflineStoreError(kFolderFailed, QStringLiteral("mkdir ") + baseDir(), 0);
    }
    if (!tenant || *tenant < 1) {
        return sharedFilePath();
    }
    const QString path = tenantFilePath(*tenant);
    if (!storeDirReady(QFileInfo(path).absolutePath())) {
        throw OfflineStoreError(kFolderFailed, QStringLiteral("mkdir ") + QFileInfo(path).absolutePath(), 0);
    }
    if (!QFile::exists(path) && QFile::exists(sharedFilePath())) {
        adoptSharedFile(path);
    }
    return path;
}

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
    QFile::remove(partial);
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
    QSqlDatabase::removeDatabase(name);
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
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    return false;
}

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
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        return refused(version);
    }
    const int current = version.value(0).toInt();
    version.finish();
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return refused(begin);
    }
    QSqlQuery write(db);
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
    const bool firstOpening = m_checkedPaths.insert(path).second;
    if (firstOpening && QFile::exists(path) && storeFileState(path) == StoreFileState::damaged) {
        setAsideDamaged(path);
    }
    const bool created = !QFile::exists(path) && createPrivateStoreFile(path);
    restrictStoreFileModes(path);
    QSqlError error;
    if (!connectAt(path, ConnectMode::readWrite, &error)) {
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
        if (firstOpening) {
            recoverInterruptedUploads();
        }
        if (tenant && *tenant >= 1 && path == tenantFilePath(*tenant)) {
            mergeStrandedSharedFile(*tenant);
        }
    } catch (...) {
        close();
        m_checkedPaths.erase(path);
        throw;
    }
}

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
    execSql(QStringLiteral("BEGIN IMMEDIATE"));
    m_transactionDepth = 1;
    try {
        fn();
        execSql(QStringLiteral("COMMIT"));
        m_transactionDepth = 0;
    } catch (...) {
        m_transactionDepth = 0;
        QSqlQuery rollback(QSqlDatabase::database(m_connectionName, false));
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

namespace {

bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'))) {
        return false;
    }
    while (q.next()) {
        if (q.value(QStringLiteral("name")).toString() == column) {
            return true;
        }
    }
    return false;
}

// Adds the column when the table lacks it; the table and definition are ours, never outside input.
void ensureColumn(const QSqlDatabase &db, const QString &table, const QString &definition) {
    const QString name = definition.section(QLatin1Char(' '), 0, 0);
    if (!hasColumn(db, table, name)) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + definition);
    }
}

}  // namespace

void OfflineDatabase::migrate() {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    auto version = [&] {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            fail(q.lastError(), QStringLiteral("PRAGMA user_version"));
        }
        return q.value(0).toInt();
    };
    if (version() >= kSchemaVersion) {
        return;
    }
    auto step = [&](int target, const std::function<void()> &body) {
        if (version() >= target) {
            return;
        }
        inTransaction([&] {
            body();
            execSql(QStringLiteral("PRAGMA user_version = %1").arg(target));
        });
    };
    // 1: the tables, and the columns files older than versions may lack.
    step(1, [&] {
        execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
        execSql(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS offline_suppliers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, code TEXT, "
            "document TEXT, pagamento_id INTEGER, is_selectable INTEGER NOT NULL DEFAULT 1, price_table TEXT)"));
        execSql(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS offline_materials (material_id INTEGER PRIMARY KEY, code TEXT NOT NULL, "
            "name TEXT NOT NULL, unit TEXT NOT NULL, purchase_price REAL NOT NULL, sale_price REAL NOT NULL)"));
        execSql(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS offline_orders (uuid TEXT PRIMARY KEY, supplier_name TEXT NOT NULL, "
            "supplier_id INTEGER NOT NULL, total REAL NOT NULL, status TEXT NOT NULL, payload_json TEXT NOT NULL, "
            "created_at TEXT NOT NULL, synced_at TEXT, server_order_number INTEGER, last_error TEXT, "
            "local_order_number INTEGER)"));
        const QString pagamentos = QStringLiteral(
            "CREATE TABLE IF NOT EXISTS offline_pagamentos (id INTEGER PRIMARY KEY, nome_completo TEXT NOT NULL, "
            "cpf_cnpj TEXT, telefone TEXT, payment_kind TEXT NOT NULL DEFAULT '', chave_pix TEXT, tipo_chave_pix "
            "TEXT, banco_nome TEXT, banco_codigo TEXT, agencia TEXT, conta TEXT, tipo_conta TEXT, pending_sync "
            "INTEGER NOT NULL DEFAULT 0, updated_at TEXT NOT NULL)");
        execSql(pagamentos);
        ensureColumn(db, QStringLiteral("offline_orders"), QStringLiteral("local_order_number INTEGER"));
        for (const char *definition :
             {"is_selectable INTEGER NOT NULL DEFAULT 1", "price_table TEXT", "local_uuid TEXT", "server_id INTEGER",
              "origin TEXT NOT NULL DEFAULT 'imported'", "pending_sync INTEGER NOT NULL DEFAULT 0", "last_error TEXT"}) {
            ensureColumn(db, QStringLiteral("offline_suppliers"), QString::fromLatin1(definition));
        }
        for (const char *definition : {"local_uuid TEXT", "server_id INTEGER", "origin TEXT NOT NULL DEFAULT 'imported'",
                                       "pending_sync INTEGER NOT NULL DEFAULT 0", "last_error TEXT", "category TEXT"}) {
            ensureColumn(db, QStringLiteral("offline_materials"), QString::fromLatin1(definition));
        }
    });
    // 2: the idempotency key of the creating upload of a record made on this computer.
    step(2, [&] {
        for (const char *table : {"offline_pagamentos", "offline_materials", "offline_suppliers"}) {
            ensureColumn(db, QString::fromLatin1(table), QStringLiteral("sync_key TEXT"));
        }
    });
}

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

namespace {

// One JSON value in its compact text form.
QString jsonValueText(const QJsonValue &value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// An object written with the keys of order first, in that order, then the others.
QString orderedObjectText(const QJsonObject &object, const QStringList &order,
                          const std::function<QString(const QString &, const QJsonValue &)> &valueText) {
    QStringList parts;
    QStringList keys = order;
    for (const QString &key : object.keys()) {
        if (!order.contains(key)) {
            keys.append(key);
        }
    }
    for (const QString &key : keys) {
        if (object.contains(key)) {
            parts.append(jsonValueText(key) + u':' + valueText(key, object.value(key)));
        }
    }
    return u'{' + parts.join(u',') + u'}';
}

// The saved purchase draft in the order its writer uses.
QString draftText(const QJsonObject &draft) {
    static const QStringList kDraftOrder = {"lines", "supplierId", "pagamentoId", "editingOrderUuid",
                                            "editingOrderLocalNumber"};
    static const QStringList kLineOrder = {"id", "material", "material_id", "quantity", "unitPrice", "saleUnitPrice"};
    return orderedObjectText(draft, kDraftOrder, [](const QString &key, const QJsonValue &value) {
        if (key != u"lines" || !value.isArray()) {
            return jsonValueText(value);
        }
        QStringList lines;
        for (const QJsonValue &line : value.toArray()) {
            lines.append(line.isObject() ? orderedObjectText(line.toObject(), kLineOrder,
                                                             [](const QString &, const QJsonValue &v) {
                                                                 return jsonValueText(v);
                                                             })
                                         : jsonValueText(line));
        }
        return u'[' + lines.join(u',') + u']';
    });
}

// The draft's references moved by the maps of local ids (absent ids stay).
bool remapDraft(QJsonObject &draft, const QMap<qint64, qint64> &materials, const QMap<qint64, qint64> &suppliers,
                const QMap<qint64, qint64> &payees) {
    bool changed = false;
    const auto remap = [&changed](QJsonObject &object, const QString &key, const QMap<qint64, qint64> &ids) {
        if (!object.contains(key) || ids.isEmpty()) {
            return;
        }
        const auto found = ids.constFind(dbJsonInt(object.value(key)));
        if (found != ids.cend()) {
            object.insert(key, *found);
            changed = true;
        }
    };
    QJsonArray lines = draft.value(QLatin1String("lines")).toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isObject()) {
            QJsonObject line = lines.at(i).toObject();
            const bool before = changed;
            remap(line, QStringLiteral("material_id"), materials);
            if (changed != before) {
                lines.replace(i, line);
            }
        }
    }
    if (changed) {
        draft.insert(QStringLiteral("lines"), lines);
    }
    remap(draft, QStringLiteral("supplierId"), suppliers);
    remap(draft, QStringLiteral("pagamentoId"), payees);
    return changed;
}

// The entries of the stored emergency prices (an object's "entries" or a bare list).
QJsonArray overrideEntries(const std::optional<QString> &stored) {
    if (!stored || stored->trimmed().isEmpty()) {
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    if (doc.isObject()) {
        return doc.object().value(QLatin1String("entries")).toArray();
    }
    return doc.isArray() ? doc.array() : QJsonArray();
}

qint64 overrideMaterialId(const QJsonObject &entry) {
    const QJsonValue id = entry.contains(QLatin1String("material_id")) ? entry.value(QLatin1String("material_id"))
                                                                        : entry.value(QLatin1String("materialId"));
    return dbJsonInt(id);
}

QString overrideTableKey(const QJsonObject &entry) {
    const QJsonValue table = entry.contains(QLatin1String("table_name")) ? entry.value(QLatin1String("table_name"))
                                                                          : entry.value(QLatin1String("tableName"));
    return table.toString().trimmed().toLower();
}

QVariant columnOf(const QSqlRecord &record, const QSqlQuery &q, const char *name) {
    const int index = record.indexOf(QLatin1String(name));
    return index < 0 ? QVariant() : q.value(index);
}

}  // namespace

void OfflineDatabase::mergeStrandedSharedFile(qint64 tenant) {
    const QString shared = sharedFilePath();
    if (!QFile::exists(shared)) {
        return;
    }
    switch (storeFileState(shared)) {
    case StoreFileState::damaged:
        setAsideDamaged(shared);
        persistDamagedNotice();
        return;
    case StoreFileState::unreachable:
        dbLog().warning(QStringLiteral("Arquivo offline compartilhado ilegível; fica para a próxima abertura"), shared);
        return;
    case StoreFileState::readable:
        break;
    }
    restrictStoreFileModes(shared);
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery attach(db);
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS shared_store"));
    attach.addBindValue(shared);
    if (!attach.exec()) {
        dbLog().warning(QStringLiteral("Arquivo offline compartilhado não anexado"), attach.lastError().text());
        return;
    }
    OfflineSharedStoreMerge merge;
    bool done = false;
    try {
        inTransaction([&] { done = mergeAttachedSharedStore(tenant, merge); });
    } catch (const OfflineStoreError &error) {
        done = false;
        dbLog().warning(QStringLiteral("Falha ao juntar o arquivo offline compartilhado"), error.detail());
    }
    QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE shared_store"));
    if (!done) {
        return;
    }
    // Its orders are this unit's now: the file is kept aside, never read again.
    const QString aside = shared + QStringLiteral(".merged-tenant_%1-").arg(tenant) + fileStamp();
    if (!moveStoreFiles(shared, aside)) {
        dbLog().warning(QStringLiteral("Arquivo offline compartilhado juntado mas não guardado à parte"), shared);
    }
}

// Takes the orders waiting in the attached shared file that this file lacks,
// with the records made on this computer they need under new local ids, its
// emergency prices and its draft (when this file has none). True when the
// shared file's waiting orders are all in this file now; false when it has
// none waiting or belongs to another unit (it is then left alone).
bool OfflineDatabase::mergeAttachedSharedStore(qint64 tenant, OfflineSharedStoreMerge &merge) {
    QSqlQuery bound = prepare(QStringLiteral(
        "SELECT value FROM shared_store.offline_meta WHERE key = 'bound_tenant_id' LIMIT 1"));
    exec(bound);
    if (bound.next()) {
        const std::optional<qint64> owner = dbIntOf(bound.value(0));
        if (owner && *owner > 0 && *owner != tenant) {
            return false;
        }
    }
    QSqlQuery waiting = prepare(QStringLiteral(
        "SELECT COUNT(*) FROM shared_store.offline_orders WHERE status IN ('pending', 'failed', 'syncing')"));
    exec(waiting);
    if (!waiting.next() || waiting.value(0).toInt() == 0) {
        return false;
    }
    QSqlQuery orders = prepare(QStringLiteral("SELECT ") + QLatin1String(kOrderColumns) +
                               QStringLiteral(" FROM shared_store.offline_orders AS s WHERE NOT EXISTS (SELECT 1 FROM "
                                              "main.offline_orders AS m WHERE m.uuid = s.uuid) ORDER BY "
                                              "local_order_number IS NULL, local_order_number, created_at"));
    exec(orders);
    QList<OfflineOrderRow> incoming;
    while (orders.next()) {
        incoming.append(orderFromQuery(orders));
    }
    if (incoming.isEmpty()) {
        // Taken by an earlier opening that could not move the file aside.
        return true;
    }

    QMap<qint64, qint64> payeeIds;
    QSqlQuery payees = prepare(QStringLiteral("SELECT * FROM shared_store.offline_pagamentos WHERE id < 1 OR pending_sync <> 0"));
    exec(payees);
    QList<QPair<OfflinePagamentoRecord, QVariant>> payeeRows;
    while (payees.next()) {
        const QSqlRecord record = payees.record();
        OfflinePagamentoRecord r;
        r.id = dbIntOf(columnOf(record, payees, "id")).value_or(0);
        r.nomeCompleto = columnOf(record, payees, "nome_completo").toString();
        r.cpfCnpj = dbTextOf(columnOf(record, payees, "cpf_cnpj"));
        r.telefone = dbTextOf(columnOf(record, payees, "telefone"));
        r.paymentKind = parseOfflinePaymentKind(dbTextOf(columnOf(record, payees, "payment_kind")));
        r.chavePix = dbTextOf(columnOf(record, payees, "chave_pix"));
        r.tipoChavePix = dbTextOf(columnOf(record, payees, "tipo_chave_pix"));
        r.bancoNome = dbTextOf(columnOf(record, payees, "banco_nome"));
        r.bancoCodigo = dbTextOf(columnOf(record, payees, "banco_codigo"));
        r.agencia = dbTextOf(columnOf(record, payees, "agencia"));
        r.conta = dbTextOf(columnOf(record, payees, "conta"));
        r.tipoConta = dbTextOf(columnOf(record, payees, "tipo_conta"));
        r.pendingSync = flagOf(columnOf(record, payees, "pending_sync"), false);
        r.updatedAt = dbParseIso(columnOf(record, payees, "updated_at").toString());
        payeeRows.append({r, columnOf(record, payees, "sync_key")});
    }
    for (auto [record, syncKey] : payeeRows) {
        if (record.id < 1) {
            const qint64 newId = nextSequence(QStringLiteral("local_pagamento_seq"), -1);
            payeeIds.insert(record.id, newId);
            record.id = newId;
        } else if (const auto own = getPagamento(record.id); own && own->pendingSync) {
            continue;  // this file's own edit of that payee wins
        }
        upsertPagamento(record);
        QSqlQuery key = prepare(QStringLiteral("UPDATE offline_pagamentos SET sync_key = ? WHERE id = ?"));
        key.addBindValue(syncKey);
        key.addBindValue(record.id);
        exec(key);
    }

    // Materials and suppliers made on this computer: the same record (by its
    // uuid) keeps this file's id, any other takes the next local id.
    const auto moveLocalRows = [this](const QString &table, const QString &idColumn, const QString &sequence,
                                      const QStringList &columns, const QMap<QString, QMap<qint64, qint64>> &remaps) {
        QMap<qint64, qint64> ids;
        QSqlQuery read = prepare(QStringLiteral("SELECT * FROM shared_store.%1 WHERE %2 < 1").arg(table, idColumn));
        exec(read);
        QList<QVariantList> rows;
        QList<qint64> oldIds;
        QList<QString> uuids;
        while (read.next()) {
            const QSqlRecord record = read.record();
            QVariantList values;
            for (const QString &column : columns) {
                values.append(columnOf(record, read, column.toLatin1().constData()));
            }
            rows.append(values);
            oldIds.append(dbIntOf(columnOf(record, read, idColumn.toLatin1().constData())).value_or(0));
            uuids.append(columnOf(record, read, "local_uuid").toString().trimmed());
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!uuids[i].isEmpty()) {
                QSqlQuery same = prepare(QStringLiteral("SELECT %1 FROM main.%2 WHERE local_uuid = ? LIMIT 1").arg(idColumn, table));
                same.addBindValue(uuids[i]);
                exec(same);
                if (same.next()) {
                    ids.insert(oldIds[i], dbIntOf(same.value(0)).value_or(oldIds[i]));
                    continue;
                }
            }
            const qint64 newId = nextSequence(sequence, -1);
            ids.insert(oldIds[i], newId);
            QVariantList values = rows[i];
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const auto remap = remaps.constFind(columns[c]);
                if (remap != remaps.cend() && !values[c].isNull()) {
                    const qint64 old = dbIntOf(values[c]).value_or(0);
                    values[c] = remap->value(old, old);
                }
            }
            const QString placeholders = QStringList(columns.size() + 1, QStringLiteral("?")).join(QStringLiteral(", "));
            QSqlQuery insert = prepare(QStringLiteral("INSERT INTO main.%1 (%2, %3) VALUES (%4)")
                                           .arg(table, idColumn, columns.join(QStringLiteral(", ")), placeholders));
            insert.addBindValue(newId);
            for (const QVariant &value : values) {
                insert.addBindValue(value);
            }
            exec(insert);
        }
        return ids;
    };
    const QMap<qint64, qint64> materialIds = moveLocalRows(
        QStringLiteral("offline_materials"), QStringLiteral("material_id"), QStringLiteral("local_material_seq"),
        {"code", "name", "unit", "purchase_price", "sale_price", "local_uuid", "server_id", "origin", "pending_sync",
         "last_error", "category", "sync_key"},
        {});
    const QMap<qint64, qint64> supplierIds = moveLocalRows(
        QStringLiteral("offline_suppliers"), QStringLiteral("id"), QStringLiteral("local_supplier_seq"),
        {"name", "code", "document", "pagamento_id", "is_selectable", "price_table", "local_uuid", "server_id",
         "origin", "pending_sync", "last_error", "sync_key"},
        {{QStringLiteral("pagamento_id"), payeeIds}});

    // The orders, numbered after this file's own.
    QMap<QString, qint64> newNumbers;
    QSqlQuery insert = prepare(QStringLiteral("INSERT INTO offline_orders (") + QLatin1String(kOrderColumns) +
                               QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const OfflineOrderRow &row : incoming) {
        const qint64 number = nextSequence(QStringLiteral("local_order_seq"), 1);
        const QString label = QStringLiteral("OFF-") + QString::number(number);
        newNumbers.insert(row.uuid, number);
        QString payloadJson = row.payloadJson;
        if (auto payload = dbDecodeObject(row.payloadJson)) {
            payload->insert(QStringLiteral("offline_local_order_number"), number);
            payload->insert(QStringLiteral("offline_order_label"), label);
            payload->insert(QStringLiteral("offline_previous_order_label"), row.displayLabel());
            QJsonArray items = payload->value(QLatin1String("items")).toArray();
            for (qsizetype i = 0; i < items.size(); ++i) {
                QJsonObject item = items.at(i).toObject();
                const auto moved = materialIds.constFind(dbJsonInt(item.value(QLatin1String("material_id"))));
                if (items.at(i).isObject() && item.contains(QLatin1String("material_id")) && moved != materialIds.cend()) {
                    item.insert(QStringLiteral("material_id"), *moved);
                    items.replace(i, item);
                }
            }
            payload->insert(QStringLiteral("items"), items);
            for (const char *key : {"supplierId", "client_id"}) {
                const auto moved = supplierIds.constFind(dbJsonInt(payload->value(QLatin1String(key))));
                if (payload->contains(QLatin1String(key)) && moved != supplierIds.cend()) {
                    payload->insert(QLatin1String(key), *moved);
                }
            }
            if (payload->contains(QLatin1String("pagamento_id"))) {
                const auto moved = payeeIds.constFind(dbJsonInt(payload->value(QLatin1String("pagamento_id"))));
                if (moved != payeeIds.cend()) {
                    payload->insert(QStringLiteral("pagamento_id"), *moved);
                }
            }
            if (payload->value(QLatin1String("payment")).isObject()) {
                QJsonObject payment = payload->value(QLatin1String("payment")).toObject();
                const auto moved = payeeIds.constFind(dbJsonInt(payment.value(QLatin1String("id"))));
                if (payment.contains(QLatin1String("id")) && moved != payeeIds.cend()) {
                    payment.insert(QStringLiteral("id"), *moved);
                    payload->insert(QStringLiteral("payment"), payment);
                }
            }
            payloadJson = dbEncode(*payload);
        }
        const bool interrupted = row.status == OfflineOrderSyncStatus::syncing;
        insert.bindValue(0, row.uuid);
        insert.bindValue(1, row.supplierName);
        insert.bindValue(2, supplierIds.value(row.supplierId, row.supplierId));
        insert.bindValue(3, row.total);
        insert.bindValue(4, offlineOrderSyncStatusName(interrupted ? OfflineOrderSyncStatus::failed : row.status));
        insert.bindValue(5, payloadJson);
        insert.bindValue(6, isoOf(row.createdAt));
        insert.bindValue(7, row.syncedAt ? QVariant(isoOf(*row.syncedAt)) : QVariant(QMetaType(QMetaType::QString)));
        insert.bindValue(8, orNull(row.serverOrderNumber));
        insert.bindValue(9, interrupted ? QVariant(kInterruptedUpload) : orNull(row.lastError));
        insert.bindValue(10, number);
        exec(insert);
        merge.orders.append({row.displayLabel(), label});
    }

    // Emergency prices: this file's own win for the same material and table.
    const auto sharedMeta = [this](const QString &key) -> std::optional<QString> {
        QSqlQuery q = prepare(QStringLiteral("SELECT value FROM shared_store.offline_meta WHERE key = ? LIMIT 1"));
        q.addBindValue(key);
        exec(q);
        return q.next() ? std::optional<QString>(q.value(0).toString()) : std::nullopt;
    };
    const QJsonArray theirs = overrideEntries(sharedMeta(kOverridesKey));
    if (!theirs.isEmpty()) {
        QJsonArray entries = overrideEntries(getMeta(kOverridesKey));
        QSet<QString> held;
        for (const QJsonValue &entry : entries) {
            held.insert(QString::number(overrideMaterialId(entry.toObject())) + u'|' + overrideTableKey(entry.toObject()));
        }
        for (const QJsonValue &value : theirs) {
            QJsonObject entry = value.toObject();
            const qint64 id = overrideMaterialId(entry);
            entry.remove(QStringLiteral("materialId"));
            entry.insert(QStringLiteral("material_id"), materialIds.value(id, id));
            const QString key = QString::number(materialIds.value(id, id)) + u'|' + overrideTableKey(entry);
            if (!held.contains(key)) {
                held.insert(key);
                entries.append(entry);
            }
        }
        setMeta(kOverridesKey, dbEncode(QJsonObject{{QStringLiteral("entries"), entries}}));
    }

    // The unfinished purchase, when this file has none.
    if (!getMeta(kDraftKey)) {
        if (const auto stored = sharedMeta(kDraftKey)) {
            if (auto draft = dbDecodeObject(*stored)) {
                remapDraft(*draft, materialIds, supplierIds, payeeIds);
                const QString editing = draft->value(QLatin1String("editingOrderUuid")).toString();
                if (newNumbers.contains(editing)) {
                    draft->insert(QStringLiteral("editingOrderLocalNumber"), newNumbers.value(editing));
                }
                setMeta(kDraftKey, draftText(*draft));
            }
        }
    }

    // Told after the next online login.
    QJsonObject told = dbDecodeObject(getMeta(kSharedMergeKey).value_or(QString())).value_or(QJsonObject());
    QJsonArray list = told.value(QLatin1String("orders")).toArray();
    for (const OfflineSharedStoreMerge::Order &order : merge.orders) {
        list.append(QJsonObject{{QStringLiteral("from"), order.previousLabel}, {QStringLiteral("to"), order.label}});
    }
    told.insert(QStringLiteral("orders"), list);
    told.insert(QStringLiteral("at"), nowIso());
    setMeta(kSharedMergeKey, dbEncode(told));
    dbLog().info(QStringLiteral("Pedidos do arquivo offline compartilhado juntados aos da unidade: ") +
                 QString::number(merge.orders.size()));
    return true;
}

void OfflineDatabase::rewriteDraftIds(const QString &kind, qint64 oldId, qint64 newId) {
    const auto stored = getMeta(kDraftKey);
    if (!stored || oldId == newId) {
        return;
    }
    auto draft = dbDecodeObject(*stored);
    if (!draft) {
        return;  // an unreadable draft is left for its reader to set aside
    }
    const QMap<qint64, qint64> move{{oldId, newId}};
    const bool changed = remapDraft(*draft, kind == u"material" ? move : QMap<qint64, qint64>(),
                                    kind == u"supplier" ? move : QMap<qint64, qint64>(),
                                    kind == u"payee" ? move : QMap<qint64, qint64>());
    if (changed) {
        setMeta(kDraftKey, draftText(*draft));
    }
}

void OfflineDatabase::moveMaterialPriceOverrides(qint64 oldId, qint64 newId) {
    if (oldId == newId) {
        return;
    }
    QJsonArray kept;
    QJsonArray moved;
    for (const QJsonValue &value : overrideEntries(getMeta(kOverridesKey))) {
        QJsonObject entry = value.toObject();
        if (value.isObject() && overrideMaterialId(entry) == oldId) {
            entry.remove(QStringLiteral("materialId"));
            entry.insert(QStringLiteral("material_id"), newId);
            moved.append(entry);
        } else {
            kept.append(value);
        }
    }
    if (!moved.isEmpty()) {
        // The moved ones last: a later entry for the same material and table wins.
        for (const QJsonValue &entry : moved) {
            kept.append(entry);
        }
        setMeta(kOverridesKey, dbEncode(QJsonObject{{QStringLiteral("entries"), kept}}));
    }
    // Prices of named tables kept under the local id.
    const auto tablesText = getMeta(kPriceTablesKey);
    auto tables = tablesText ? dbDecodeObject(*tablesText) : std::nullopt;
    if (!tables) {
        return;
    }
    bool changed = false;
    const QString from = QString::number(oldId);
    const QString to = QString::number(newId);
    for (const QString &name : tables->keys()) {
        QJsonObject prices = tables->value(name).toObject();
        if (!tables->value(name).isObject() || !prices.contains(from)) {
            continue;
        }
        prices.insert(to, prices.value(from));
        prices.remove(from);
        tables->insert(name, prices);
        changed = true;
    }
    if (changed) {
        setMeta(kPriceTablesKey, dbEncode(*tables));
    }
}

// --- meta ---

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

void OfflineDatabase::replaceCatalog(const OfflineCatalogReplacement &r) {
    inTransaction([&] {
        execSql(QStringLiteral("DELETE FROM offline_suppliers WHERE pending_sync = 0 AND id > 0"));
        execSql(QStringLiteral("DELETE FROM offline_materials WHERE pending_sync = 0 AND material_id > 0"));
        QSqlQuery s = prepare(QStringLiteral(
            "INSERT OR REPLACE INTO offline_suppliers (id, name, code, document, pagamento_id, is_selectable, "
            "price_table, local_uuid, server_id, origin, pending_sync, last_error) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'imported', 0, NULL)"));
        for (const OfflineSupplierRow &row : r.suppliers) {
            if (row.id < 1) {
                continue;
            }
            s.bindValue(0, row.id);
            s.bindValue(1, textOrEmpty(row.name));
            s.bindValue(2, orNull(row.code));
            s.bindValue(3, orNull(row.document));
            s.bindValue(4, orNull(row.pagamentoId));
            s.bindValue(5, row.isSelectable ? 1 : 0);
            s.bindValue(6, orNull(row.priceTable));
            s.bindValue(7, orNull(row.localUuid));
            s.bindValue(8, row.id);
            exec(s);
        }
        QSqlQuery m = prepare(QStringLiteral(
            "INSERT OR REPLACE INTO offline_materials (material_id, code, name, unit, purchase_price, sale_price, "
            "local_uuid, server_id, origin, pending_sync, last_error, category) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'imported', 0, NULL, ?)"));
        for (const OfflineMaterialRow &row : r.materials) {
            if (row.materialId < 1) {
                continue;
            }
            const auto override = r.purchasePriceOverrides.constFind(row.materialId);
            m.bindValue(0, row.materialId);
            m.bindValue(1, textOrEmpty(row.code));
            m.bindValue(2, textOrEmpty(row.name));
            m.bindValue(3, textOrEmpty(row.unit));
            m.bindValue(4, override != r.purchasePriceOverrides.cend() ? std::max(0.0, *override) : row.purchasePrice);
            m.bindValue(5, row.salePrice);
            m.bindValue(6, orNull(row.localUuid));
            m.bindValue(7, row.materialId);
            m.bindValue(8, orNull(row.category));
            exec(m);
        }
        // Emergency prices of local materials, which the copy keeps.
        for (auto it = r.purchasePriceOverrides.cbegin(); it != r.purchasePriceOverrides.cend(); ++it) {
            if (it.key() < 1) {
                updateMaterialPurchasePrice(it.key(), it.value());
            }
        }
        for (auto it = r.meta.cbegin(); it != r.meta.cend(); ++it) {
            setMeta(it.key(), it.value());
        }
        setMeta(QStringLiteral("catalog_updated_at"), nowIso());
    });
}

QList<OfflineSupplierRow> OfflineDatabase::listSuppliers() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kSupplierColumns) +
                          QStringLiteral(" FROM offline_suppliers ORDER BY name COLLATE NOCASE"));
    exec(q);
    QList<OfflineSupplierRow> rows;
    while (q.next()) {
        rows.append(supplierFromQuery(q));
    }
    return rows;
}

QList<OfflineSupplierRow> OfflineDatabase::listSelectableSuppliers() {
    QList<OfflineSupplierRow> rows = listSuppliers();
    rows.removeIf([](const OfflineSupplierRow &row) { return !row.isSelectable; });
    return rows;
}

std::optional<OfflineSupplierRow> OfflineDatabase::findUnknownSupplier() {
    for (const OfflineSupplierRow &row : listSuppliers()) {
        if (offline_catalog::isUnknownSupplierName(row.name)) {
            return row;
        }
    }
    return std::nullopt;
}

QList<OfflineMaterialRow> OfflineDatabase::listMaterials() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kMaterialColumns) +
                          QStringLiteral(" FROM offline_materials ORDER BY name COLLATE NOCASE"));
    exec(q);
    QList<OfflineMaterialRow> rows;
    while (q.next()) {
        rows.append(materialFromQuery(q));
    }
    return rows;
}

bool OfflineDatabase::hasCatalog() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT 1 FROM offline_materials LIMIT 1"));
    exec(q);
    return q.next() && findUnknownSupplier().has_value();
}

void OfflineDatabase::updateMaterialPurchasePrice(qint64 materialId, double price) {
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_materials SET purchase_price = ? WHERE material_id = ?"));
    q.addBindValue(std::max(0.0, price));
    q.addBindValue(materialId);
    exec(q);
}

std::optional<OfflineMaterialRow> OfflineDatabase::getMaterial(qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kMaterialColumns) +
                          QStringLiteral(" FROM offline_materials WHERE material_id = ? LIMIT 1"));
    q.addBindValue(id);
    exec(q);
    return q.next() ? std::optional(materialFromQuery(q)) : std::nullopt;
}

std::optional<OfflineSupplierRow> OfflineDatabase::getSupplier(qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kSupplierColumns) +
                          QStringLiteral(" FROM offline_suppliers WHERE id = ? LIMIT 1"));
    q.addBindValue(id);
    exec(q);
    return q.next() ? std::optional(supplierFromQuery(q)) : std::nullopt;
}

// --- orders ---

qint64 OfflineDatabase::peekNextLocalOrderNumber() {
    const auto stored = getMeta(QStringLiteral("local_order_seq"));
    bool ok = false;
    const qint64 last = stored ? stored->trimmed().toLongLong(&ok) : 0;
    return (ok ? last : 0) + 1;
}

OfflineOrderInsertResult OfflineDatabase::insertOrder(const QJsonObject &payload, qint64 supplierId,
                                                      const QString &supplierName, double total) {
    OfflineOrderInsertResult result;
    result.uuid = crypto::uuidV4();
    inTransaction([&] {
        result.localOrderNumber = nextSequence(QStringLiteral("local_order_seq"), 1);
        result.orderLabel = QStringLiteral("OFF-") + QString::number(result.localOrderNumber);
        const QString created = nowIso();
        QJsonObject copy = payload;
        copy.insert(QStringLiteral("offline_uuid"), result.uuid);
        copy.insert(QStringLiteral("offline_local_order_number"), result.localOrderNumber);
        copy.insert(QStringLiteral("offline_order_label"), result.orderLabel);
        copy.insert(QStringLiteral("offline_created_at"), created);
        QSqlQuery q = prepare(QStringLiteral(
            "INSERT INTO offline_orders (uuid, supplier_name, supplier_id, total, status, payload_json, created_at, "
            "local_order_number) VALUES (?, ?, ?, ?, 'pending', ?, ?, ?)"));
        q.addBindValue(result.uuid);
        q.addBindValue(supplierName);
        q.addBindValue(supplierId);
        q.addBindValue(total);
        q.addBindValue(dbEncode(copy));
        q.addBindValue(created);
        q.addBindValue(result.localOrderNumber);
        exec(q);
    });
    return result;
}

bool OfflineDatabase::updatePendingOrder(const QJsonObject &payload, qint64 supplierId, const QString &supplierName,
                                         const QString &uuid, double total) {
    bool written = false;
    inTransaction([&] {
        QSqlQuery read = prepare(QStringLiteral(
            "SELECT status, local_order_number, created_at FROM offline_orders WHERE uuid = ? LIMIT 1"));
        read.addBindValue(uuid);
        exec(read);
        if (!read.next()) {
            return;
        }
        const OfflineOrderSyncStatus status = parseOfflineOrderSyncStatus(read.value(0).toString());
        if (status == OfflineOrderSyncStatus::synced || status == OfflineOrderSyncStatus::syncing) {
            return;
        }
        const std::optional<qint64> number = dbIntOf(read.value(1));
        const QDateTime created = dbParseIso(read.value(2).toString()).value_or(QDateTime::currentDateTime());
        QJsonObject copy = payload;
        copy.insert(QStringLiteral("offline_uuid"), uuid);
        copy.insert(QStringLiteral("offline_local_order_number"), number ? QJsonValue(*number) : QJsonValue());
        copy.insert(QStringLiteral("offline_order_label"),
                    number ? QStringLiteral("OFF-") + QString::number(*number) : uuid);
        copy.insert(QStringLiteral("offline_created_at"), isoOf(created));
        copy.insert(QStringLiteral("offline_updated_at"), nowIso());
        QSqlQuery q = prepare(QStringLiteral(
            "UPDATE offline_orders SET supplier_name = ?, supplier_id = ?, total = ?, payload_json = ?, "
            "status = 'pending', last_error = NULL WHERE uuid = ? AND status NOT IN ('synced', 'syncing')"));
        q.addBindValue(supplierName);
        q.addBindValue(supplierId);
        q.addBindValue(total);
        q.addBindValue(dbEncode(copy));
        q.addBindValue(uuid);
        exec(q);
        written = q.numRowsAffected() > 0;
    });
    return written;
}

OfflineOrderFinalizeResult OfflineDatabase::storeFinalizedOrder(const OfflineOrderFinalizeRequest &request) {
    OfflineOrderFinalizeResult result;
    // BEGIN IMMEDIATE holds the write lock from the first statement on, so the
    // number read here is the one the insert allocates, and the order, its
    // number and the draft's removal land together or not at all.
    inTransaction([&] {
        QJsonObject payload = request.payload;
        payload.remove(QStringLiteral("authCode"));
        const auto setAuthCode = [&](std::optional<qint64> number) {
            if (request.restricted && number && *number >= 1) {
                result.authCode = QString::number(*number);
                payload.insert(QStringLiteral("authCode"), *result.authCode);
            }
        };
        if (request.editingUuid) {
            QSqlQuery read = prepare(QStringLiteral("SELECT local_order_number FROM offline_orders WHERE uuid = ? LIMIT 1"));
            read.addBindValue(*request.editingUuid);
            exec(read);
            if (!read.next()) {
                return;
            }
            const std::optional<qint64> number = dbIntOf(read.value(0));
            setAuthCode(number);
            if (!updatePendingOrder(payload, request.supplierId, request.supplierName, *request.editingUuid,
                                    request.total)) {
                result.authCode.reset();
                return;
            }
            result.updated = true;
            result.uuid = *request.editingUuid;
            result.localOrderNumber = number;
            result.orderLabel = number ? QStringLiteral("OFF-") + QString::number(*number) : *request.editingUuid;
        } else {
            setAuthCode(peekNextLocalOrderNumber());
            const OfflineOrderInsertResult inserted =
                insertOrder(payload, request.supplierId, request.supplierName, request.total);
            if (result.authCode && *result.authCode != QString::number(inserted.localOrderNumber)) {
                throw OfflineStoreError(userTextFor(0), QStringLiteral("local order number moved during the insert"), 0);
            }
            result.uuid = inserted.uuid;
            result.localOrderNumber = inserted.localOrderNumber;
            result.orderLabel = inserted.orderLabel;
        }
        removeMeta(request.draftMetaKey);
        QSqlQuery stored = prepare(QStringLiteral("SELECT payload_json FROM offline_orders WHERE uuid = ? LIMIT 1"));
        stored.addBindValue(result.uuid);
        exec(stored);
        if (stored.next()) {
            result.payload = dbDecodeObject(stored.value(0).toString()).value_or(QJsonObject());
        }
        result.stored = true;
    });
    return result;
}

QList<OfflineOrderRow> OfflineDatabase::listOrders(std::optional<OfflineOrderSyncStatus> status) {
    open();
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kOrderColumns) + QStringLiteral(" FROM offline_orders");
    if (status) {
        sql += QStringLiteral(" WHERE status = ?");
    }
    sql += QStringLiteral(" ORDER BY created_at DESC");
    QSqlQuery q = prepare(sql);
    if (status) {
        q.addBindValue(offlineOrderSyncStatusName(*status));
    }
    exec(q);
    QList<OfflineOrderRow> rows;
    while (q.next()) {
        rows.append(orderFromQuery(q));
    }
    return rows;
}

std::optional<OfflineOrderRow> OfflineDatabase::getOrder(const QString &uuid) {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kOrderColumns) +
                          QStringLiteral(" FROM offline_orders WHERE uuid = ? LIMIT 1"));
    q.addBindValue(uuid);
    exec(q);
    return q.next() ? std::optional(orderFromQuery(q)) : std::nullopt;
}

bool OfflineDatabase::deleteOrder(const QString &uuid) {
    open();
    QSqlQuery q = prepare(QStringLiteral("DELETE FROM offline_orders WHERE uuid = ? AND status NOT IN ('synced', 'syncing')"));
    q.addBindValue(uuid);
    exec(q);
    return q.numRowsAffected() > 0;
}

bool OfflineDatabase::updateOrderStatus(const std::optional<QString> &lastError, OfflineOrderSyncStatus status,
                                        const QString &uuid, std::optional<qint64> serverOrderNumber,
                                        std::optional<QDateTime> syncedAt) {
    open();
    QSqlQuery q = prepare(QStringLiteral(
        "UPDATE offline_orders SET status = ?, server_order_number = ?, last_error = ?, synced_at = ? "
        "WHERE uuid = ? AND status <> 'synced'"));
    q.addBindValue(offlineOrderSyncStatusName(status));
    q.addBindValue(orNull(serverOrderNumber));
    q.addBindValue(orNull(lastError));
    q.addBindValue(syncedAt ? QVariant(isoOf(*syncedAt)) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(uuid);
    exec(q);
    return q.numRowsAffected() > 0;
}

bool OfflineDatabase::dismissOrder(const QString &uuid) {
    open();
    QSqlQuery q = prepare(QStringLiteral(
        "UPDATE offline_orders SET status = 'dismissed', last_error = NULL WHERE uuid = ? AND status NOT IN "
        "('synced', 'syncing')"));
    q.addBindValue(uuid);
    exec(q);
    return q.numRowsAffected() > 0;
}

int OfflineDatabase::countPendingSync() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT COUNT(*) FROM offline_orders WHERE status IN ('pending', 'failed')"));
    exec(q);
    return q.next() ? q.value(0).toInt() : 0;
}

// --- payees ---

QList<OfflinePagamentoRecord> OfflineDatabase::listPagamentos() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kPagamentoColumns) +
                          QStringLiteral(" FROM offline_pagamentos ORDER BY nome_completo COLLATE NOCASE"));
    exec(q);
    QList<OfflinePagamentoRecord> rows;
    while (q.next()) {
        rows.append(pagamentoFromQuery(q));
    }
    return rows;
}

std::optional<OfflinePagamentoRecord> OfflineDatabase::getPagamento(qint64 id) {
    if (id == 0) {
        return std::nullopt;
    }
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kPagamentoColumns) +
                          QStringLiteral(" FROM offline_pagamentos WHERE id = ? LIMIT 1"));
    q.addBindValue(id);
    exec(q);
    return q.next() ? std::optional(pagamentoFromQuery(q)) : std::nullopt;
}

void OfflineDatabase::upsertPagamento(const OfflinePagamentoRecord &r) {
    open();
    // The creating upload's key stays with the row across edits.
    QSqlQuery q = prepare(QStringLiteral(
        "INSERT INTO offline_pagamentos (") + QLatin1String(kPagamentoColumns) +
        // A payee without payment data has no kind: its column holds the empty text.
        QStringLiteral(") VALUES (?, ?, ?, ?, COALESCE(?, ''), ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                       "nome_completo = excluded.nome_completo, cpf_cnpj = excluded.cpf_cnpj, telefone = "
                       "excluded.telefone, payment_kind = excluded.payment_kind, chave_pix = excluded.chave_pix, "
                       "tipo_chave_pix = excluded.tipo_chave_pix, banco_nome = excluded.banco_nome, banco_codigo = "
                       "excluded.banco_codigo, agencia = excluded.agencia, conta = excluded.conta, tipo_conta = "
                       "excluded.tipo_conta, pending_sync = excluded.pending_sync, updated_at = excluded.updated_at"));
    q.addBindValue(r.id);
    q.addBindValue(r.nomeCompleto);
    q.addBindValue(orNull(r.cpfCnpj));
    q.addBindValue(orNull(r.telefone));
    q.addBindValue(offlinePaymentKindText(r.paymentKind));
    q.addBindValue(orNull(r.chavePix));
    q.addBindValue(orNull(r.tipoChavePix));
    q.addBindValue(orNull(r.bancoNome));
    q.addBindValue(orNull(r.bancoCodigo));
    q.addBindValue(orNull(r.agencia));
    q.addBindValue(orNull(r.conta));
    q.addBindValue(orNull(r.tipoConta));
    q.addBindValue(r.pendingSync ? 1 : 0);
    q.addBindValue(isoOf(r.updatedAt.value_or(QDateTime::currentDateTime())));
    exec(q);
}

OfflinePagamentoRecord OfflineDatabase::insertLocalPagamento(OfflinePagamentoRecord record) {
    inTransaction([&] {
        record.id = nextSequence(QStringLiteral("local_pagamento_seq"), -1);
        upsertPagamento(record);
    });
    return record;
}

void OfflineDatabase::replacePagamentosFromServer(const QList<OfflinePagamentoRecord> &records) {
    if (records.isEmpty()) {
        return;
    }
    inTransaction([&] {
        execSql(QStringLiteral("DELETE FROM offline_pagamentos WHERE id > 0 AND pending_sync = 0"));
        const QDateTime now = QDateTime::currentDateTime();
        for (OfflinePagamentoRecord record : records) {
            if (record.id <= 0) {
                continue;
            }
            record.pendingSync = false;
            record.updatedAt = now;
            upsertPagamento(record);
        }
    });
}

void OfflineDatabase::markPagamentoSynced(qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_pagamentos SET pending_sync = 0, updated_at = ? WHERE id = ?"));
    q.addBindValue(nowIso());
    q.addBindValue(id);
    exec(q);
}

void OfflineDatabase::rewriteOrderPayeeIds(qint64 oldId, qint64 newId, bool complete) {
    QSqlQuery read = prepare(QStringLiteral(
        "SELECT uuid, payload_json FROM offline_orders WHERE status IN ('pending', 'failed', 'syncing')"));
    exec(read);
    QList<QPair<QString, QString>> writes;
    while (read.next()) {
        auto payload = dbDecodeObject(read.value(1).toString());
        if (!payload) {
            continue;
        }
        bool changed = false;
        if (payload->contains(QLatin1String("pagamento_id")) &&
            dbJsonInt(payload->value(QLatin1String("pagamento_id"))) == oldId) {
            payload->insert(QStringLiteral("pagamento_id"), newId);
            changed = true;
        }
        QJsonValue paymentValue = payload->value(QLatin1String("payment"));
        if (paymentValue.isObject()) {
            QJsonObject payment = paymentValue.toObject();
            const qint64 id = dbJsonInt(payment.value(QLatin1String("id")));
            if (id == oldId || id == newId) {
                if (id == oldId && oldId != newId) {
                    payment.insert(QStringLiteral("id"), newId);
                    changed = true;
                }
                if (complete && payment.contains(QLatin1String("pending_sync"))) {
                    payment.remove(QStringLiteral("pending_sync"));
                    changed = true;
                }
                payload->insert(QStringLiteral("payment"), payment);
            }
        }
        if (changed) {
            writes.append({read.value(0).toString(), dbEncode(*payload)});
        }
    }
    QSqlQuery write = prepare(QStringLiteral("UPDATE offline_orders SET payload_json = ? WHERE uuid = ?"));
    for (const auto &[uuid, json] : writes) {
        write.bindValue(0, json);
        write.bindValue(1, uuid);
        exec(write);
    }
}

void OfflineDatabase::rekeyPagamento(qint64 oldId, qint64 newId, bool stillPending) {
    inTransaction([&] {
        if (oldId == newId) {
            if (!stillPending) {
                markPagamentoSynced(newId);
            }
            rewriteOrderPayeeIds(oldId, newId, !stillPending);
            return;
        }
        const auto record = getPagamento(oldId);
        if (!record) {
            return;
        }
        QSqlQuery key = prepare(QStringLiteral("SELECT sync_key FROM offline_pagamentos WHERE id = ?"));
        key.addBindValue(oldId);
        exec(key);
        const QVariant syncKey = key.next() ? key.value(0) : QVariant();
        QSqlQuery del = prepare(QStringLiteral("DELETE FROM offline_pagamentos WHERE id = ?"));
        del.addBindValue(oldId);
        exec(del);
        OfflinePagamentoRecord moved = *record;
        moved.id = newId;
        moved.pendingSync = stillPending;
        moved.updatedAt = QDateTime::currentDateTime();
        QSqlQuery replaced = prepare(QStringLiteral("DELETE FROM offline_pagamentos WHERE id = ?"));
        replaced.addBindValue(newId);
        exec(replaced);
        upsertPagamento(moved);
        QSqlQuery keep = prepare(QStringLiteral("UPDATE offline_pagamentos SET sync_key = ? WHERE id = ?"));
        keep.addBindValue(syncKey);
        keep.addBindValue(newId);
        exec(keep);
        QSqlQuery suppliers = prepare(QStringLiteral("UPDATE offline_suppliers SET pagamento_id = ? WHERE pagamento_id = ?"));
        suppliers.addBindValue(newId);
        suppliers.addBindValue(oldId);
        exec(suppliers);
        rewriteOrderPayeeIds(oldId, newId, !stillPending);
        rewriteDraftIds(QStringLiteral("payee"), oldId, newId);
    });
}

bool OfflineDatabase::deletePagamento(qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("DELETE FROM offline_pagamentos WHERE id = ? AND (pending_sync <> 0 OR id < 1)"));
    q.addBindValue(id);
    exec(q);
    return q.numRowsAffected() > 0;
}

qint64 OfflineDatabase::allocateLocalPagamentoId() {
    qint64 id = 0;
    inTransaction([&] { id = nextSequence(QStringLiteral("local_pagamento_seq"), -1); });
    return id;
}

void OfflineDatabase::updateSupplierPagamentoId(qint64 pagamentoId, qint64 supplierId) {
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_suppliers SET pagamento_id = ? WHERE id = ?"));
    q.addBindValue(pagamentoId);
    q.addBindValue(supplierId);
    exec(q);
}

int OfflineDatabase::countPendingPagamentoSync() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT COUNT(*) FROM offline_pagamentos WHERE pending_sync = 1 OR id <= 0"));
    exec(q);
    return q.next() ? q.value(0).toInt() : 0;
}

QString OfflineDatabase::syncKey(const QString &table, const QString &idColumn, qint64 id) {
    QString key;
    inTransaction([&] {
        QSqlQuery read = prepare(QStringLiteral("SELECT sync_key FROM ") + table + QStringLiteral(" WHERE ") +
                                 idColumn + QStringLiteral(" = ?"));
        read.addBindValue(id);
        exec(read);
        if (read.next() && !read.value(0).toString().trimmed().isEmpty()) {
            key = read.value(0).toString();
            return;
        }
        key = crypto::uuidV4();
        QSqlQuery write = prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET sync_key = ? WHERE ") +
                                  idColumn + QStringLiteral(" = ?"));
        write.addBindValue(key);
        write.addBindValue(id);
        exec(write);
    });
    return key;
}

QString OfflineDatabase::pagamentoSyncKey(qint64 id) {
    return syncKey(QStringLiteral("offline_pagamentos"), QStringLiteral("id"), id);
}
QString OfflineDatabase::materialSyncKey(qint64 id) {
    return syncKey(QStringLiteral("offline_materials"), QStringLiteral("material_id"), id);
}
QString OfflineDatabase::supplierSyncKey(qint64 id) {
    return syncKey(QStringLiteral("offline_suppliers"), QStringLiteral("id"), id);
}

// --- local materials and suppliers ---

qint64 OfflineDatabase::allocateLocalMaterialId() {
    qint64 id = 0;
    inTransaction([&] { id = nextSequence(QStringLiteral("local_material_seq"), -1); });
    return id;
}

qint64 OfflineDatabase::allocateLocalSupplierId() {
    qint64 id = 0;
    inTransaction([&] { id = nextSequence(QStringLiteral("local_supplier_seq"), -1); });
    return id;
}

OfflineMaterialRow OfflineDatabase::insertLocalMaterial(const QString &category, const QString &code,
                                                        const QString &name, const QString &unit,
                                                        double purchasePrice, double salePrice) {
    if (category.trimmed().isEmpty()) {
        throw OfflineStoreError(QStringLiteral("Categoria do material é obrigatória."), QString(), 0);
    }
    OfflineMaterialRow row;
    row.code = code;
    row.name = name;
    row.unit = unit.trimmed().isEmpty() ? QStringLiteral("kg") : unit.trimmed();
    row.purchasePrice = purchasePrice;
    row.salePrice = salePrice;
    row.category = category;
    row.localUuid = crypto::uuidV4();
    row.origin = QStringLiteral("local_create");
    row.pendingSync = true;
    inTransaction([&] {
        row.materialId = nextSequence(QStringLiteral("local_material_seq"), -1);
        QSqlQuery q = prepare(QStringLiteral(
            "INSERT INTO offline_materials (material_id, code, name, unit, purchase_price, sale_price, local_uuid, "
            "server_id, origin, pending_sync, last_error, category) VALUES (?, ?, ?, ?, ?, ?, ?, NULL, "
            "'local_create', 1, NULL, ?)"));
        q.addBindValue(row.materialId);
        q.addBindValue(row.code);
        q.addBindValue(row.name);
        q.addBindValue(row.unit);
        q.addBindValue(row.purchasePrice);
        q.addBindValue(row.salePrice);
        q.addBindValue(*row.localUuid);
        q.addBindValue(*row.category);
        exec(q);
    });
    return row;
}

OfflineSupplierRow OfflineDatabase::insertLocalSupplier(const QString &name, const std::optional<QString> &code,
                                                        const std::optional<QString> &document,
                                                        std::optional<qint64> pagamentoId) {
    OfflineSupplierRow row;
    row.name = name;
    row.code = code;
    row.document = document;
    row.pagamentoId = pagamentoId;
    row.localUuid = crypto::uuidV4();
    row.origin = QStringLiteral("local_create");
    row.pendingSync = true;
    inTransaction([&] {
        row.id = nextSequence(QStringLiteral("local_supplier_seq"), -1);
        QSqlQuery q = prepare(QStringLiteral(
            "INSERT INTO offline_suppliers (id, name, code, document, pagamento_id, is_selectable, price_table, "
            "local_uuid, server_id, origin, pending_sync, last_error) VALUES (?, ?, ?, ?, ?, 1, NULL, ?, NULL, "
            "'local_create', 1, NULL)"));
        q.addBindValue(row.id);
        q.addBindValue(row.name);
        q.addBindValue(orNull(row.code));
        q.addBindValue(orNull(row.document));
        q.addBindValue(orNull(row.pagamentoId));
        q.addBindValue(*row.localUuid);
        exec(q);
    });
    return row;
}

QList<OfflineMaterialRow> OfflineDatabase::listPendingMaterials() {
    QList<OfflineMaterialRow> rows = listMaterials();
    rows.removeIf([](const OfflineMaterialRow &row) { return !row.isPending(); });
    return rows;
}

QList<OfflineSupplierRow> OfflineDatabase::listPendingSuppliers() {
    QList<OfflineSupplierRow> rows = listSuppliers();
    rows.removeIf([](const OfflineSupplierRow &row) { return !row.isPending(); });
    return rows;
}

bool OfflineDatabase::deleteLocalPendingMaterial(qint64 id) {
    if (id > 0) {
        return false;
    }
    bool deleted = false;
    inTransaction([&] {
        QSqlQuery read = prepare(QStringLiteral("SELECT payload_json FROM offline_orders WHERE status IN ('pending', 'failed')"));
        exec(read);
        while (read.next()) {
            const auto payload = dbDecodeObject(read.value(0).toString());
            if (!payload) {
                continue;
            }
            for (const QJsonValue &item : payload->value(QLatin1String("items")).toArray()) {
                if (item.isObject() && dbJsonInt(item.toObject().value(QLatin1String("material_id"))) == id) {
                    return;
                }
            }
        }
        QSqlQuery del = prepare(QStringLiteral("DELETE FROM offline_materials WHERE material_id = ?"));
        del.addBindValue(id);
        exec(del);
        deleted = del.numRowsAffected() > 0;
    });
    return deleted;
}

bool OfflineDatabase::deleteLocalPendingSupplier(qint64 id) {
    if (id > 0) {
        return false;
    }
    bool deleted = false;
    inTransaction([&] {
        QSqlQuery count = prepare(QStringLiteral(
            "SELECT COUNT(*) FROM offline_orders WHERE supplier_id = ? AND status IN ('pending', 'failed')"));
        count.addBindValue(id);
        exec(count);
        if (count.next() && count.value(0).toInt() > 0) {
            return;
        }
        QSqlQuery del = prepare(QStringLiteral("DELETE FROM offline_suppliers WHERE id = ?"));
        del.addBindValue(id);
        exec(del);
        deleted = del.numRowsAffected() > 0;
    });
    return deleted;
}

void OfflineDatabase::setPendingMaterialServerIdHint(qint64 localId, qint64 serverId) {
    if (serverId < 1) {
        return;
    }
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_materials SET server_id = ? WHERE material_id = ?"));
    q.addBindValue(serverId);
    q.addBindValue(localId);
    exec(q);
}

void OfflineDatabase::setPendingSupplierServerIdHint(qint64 localId, qint64 serverId) {
    if (serverId < 1) {
        return;
    }
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_suppliers SET server_id = ? WHERE id = ?"));
    q.addBindValue(serverId);
    q.addBindValue(localId);
    exec(q);
}

namespace {

// The uuid a rekeyed row keeps: the one given, else its own, else a new one.
QString rekeyedUuid(const std::optional<QString> &given, const std::optional<QString> &own) {
    for (const std::optional<QString> &candidate : {given, own}) {
        const QString text = candidate.value_or(QString()).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return crypto::uuidV4();
}

}  // namespace

void OfflineDatabase::markSyncedInPlace(const QString &update, qint64 id) {
    QSqlQuery q = prepare(update);
    q.addBindValue(id);
    q.addBindValue(id);
    exec(q);
}

bool OfflineDatabase::rekeyLocalRow(const QString &table, const QString &idColumn, qint64 localId,
                                    const std::optional<QString> &uuid, qint64 serverId,
                                    const std::function<std::optional<LocalRowCopy>()> &readRow,
                                    void (OfflineDatabase::*rewriteOrders)(qint64, const QString &, qint64)) {
    bool moved = false;
    inTransaction([&] {
        if (localId == serverId && serverId > 0) {
            markSyncedInPlace(
                QStringLiteral("UPDATE %1 SET pending_sync = 0, server_id = ?, last_error = NULL WHERE %2 = ?")
                    .arg(table, idColumn),
                serverId);
            return;
        }
        const std::optional<LocalRowCopy> row = readRow();
        if (!row) {
            return;
        }
        const QString keep = rekeyedUuid(uuid, row->localUuid);
        QSqlQuery del = prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, idColumn));
        del.addBindValue(localId);
        exec(del);
        const QString placeholders = QStringList(row->values.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        QSqlQuery ins = prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, local_uuid, server_id, origin, "
                                               "pending_sync, last_error) VALUES (?, %4, ?, ?, 'local_create', 0, NULL)")
                                    .arg(table, idColumn, row->columns.join(QStringLiteral(", ")), placeholders));
        ins.addBindValue(serverId);
        for (const QVariant &value : row->values) {
            ins.addBindValue(value);
        }
        ins.addBindValue(keep);
        ins.addBindValue(serverId);
        exec(ins);
        (this->*rewriteOrders)(localId, keep, serverId);
        moved = localId != serverId;
    });
    return moved;
}

void OfflineDatabase::rekeyMaterial(qint64 localId, const std::optional<QString> &uuid, qint64 serverId) {
    const auto readRow = [this, localId]() -> std::optional<LocalRowCopy> {
        const std::optional<OfflineMaterialRow> row = getMaterial(localId);
        if (!row) {
            return std::nullopt;
        }
        return LocalRowCopy{{"code", "name", "unit", "purchase_price", "sale_price", "category"},
                            {row->code, row->name, row->unit, row->purchasePrice, row->salePrice, orNull(row->category)},
                            row->localUuid};
    };
    // The row, the orders, the saved draft and the emergency prices move together.
    inTransaction([&] {
        if (rekeyLocalRow(QStringLiteral("offline_materials"), QStringLiteral("material_id"), localId, uuid, serverId,
                          readRow, &OfflineDatabase::rewriteMaterialIdsInOrders)) {
            rewriteDraftIds(QStringLiteral("material"), localId, serverId);
            moveMaterialPriceOverrides(localId, serverId);
        }
    });
}

void OfflineDatabase::rekeySupplier(qint64 localId, const std::optional<QString> &uuid, qint64 serverId) {
    const auto readRow = [this, localId]() -> std::optional<LocalRowCopy> {
        const std::optional<OfflineSupplierRow> row = getSupplier(localId);
        if (!row) {
            return std::nullopt;
        }
        return LocalRowCopy{{"name", "code", "document", "pagamento_id", "is_selectable", "price_table"},
                            {row->name, orNull(row->code), orNull(row->document), orNull(row->pagamentoId),
                             row->isSelectable ? 1 : 0, orNull(row->priceTable)},
                            row->localUuid};
    };
    inTransaction([&] {
        if (rekeyLocalRow(QStringLiteral("offline_suppliers"), QStringLiteral("id"), localId, uuid, serverId, readRow,
                          &OfflineDatabase::rewriteSupplierIdsInOrders)) {
            rewriteDraftIds(QStringLiteral("supplier"), localId, serverId);
        }
    });
}

void OfflineDatabase::rewriteOrdersMaterialIds(qint64 oldId, const QString &uuid, qint64 newId) {
    inTransaction([&] { rewriteMaterialIdsInOrders(oldId, uuid, newId); });
}

void OfflineDatabase::rewriteOrdersSupplierIds(qint64 oldId, const QString &uuid, qint64 newId) {
    inTransaction([&] { rewriteSupplierIdsInOrders(oldId, uuid, newId); });
}

void OfflineDatabase::rewriteMaterialIdsInOrders(qint64 oldId, const QString &uuid, qint64 newId) {
    const QString localUuid = uuid.trimmed();
    QSqlQuery read = prepare(QStringLiteral(
        "SELECT uuid, payload_json FROM offline_orders WHERE status IN ('pending', 'failed', 'syncing')"));
    exec(read);
    QList<QPair<QString, QString>> writes;
    while (read.next()) {
        auto payload = dbDecodeObject(read.value(1).toString());
        if (!payload) {
            continue;
        }
        QJsonArray items = payload->value(QLatin1String("items")).toArray();
        bool matched = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!items.at(i).isObject()) {
                continue;
            }
            QJsonObject item = items.at(i).toObject();
            const bool byId = dbJsonInt(item.value(QLatin1String("material_id"))) == oldId;
            const bool byUuid = !localUuid.isEmpty() &&
                                item.value(QLatin1String("material_local_uuid")).toString().trimmed() == localUuid;
            if (!byId && !byUuid) {
                continue;
            }
            item.insert(QStringLiteral("material_id"), newId);
            if (!localUuid.isEmpty()) {
                item.insert(QStringLiteral("material_local_uuid"), localUuid);
            }
            items.replace(i, item);
            matched = true;
        }
        if (matched) {
            payload->insert(QStringLiteral("items"), items);
            writes.append({read.value(0).toString(), dbEncode(*payload)});
        }
    }
    QSqlQuery write = prepare(QStringLiteral("UPDATE offline_orders SET payload_json = ? WHERE uuid = ?"));
    for (const auto &[orderUuid, json] : writes) {
        write.bindValue(0, json);
        write.bindValue(1, orderUuid);
        exec(write);
    }
}

void OfflineDatabase::rewriteSupplierIdsInOrders(qint64 oldId, const QString &uuid, qint64 newId) {
    const QString localUuid = uuid.trimmed();
    QSqlQuery read = prepare(QStringLiteral(
        "SELECT uuid, payload_json, supplier_id FROM offline_orders WHERE status IN ('pending', 'failed', 'syncing')"));
    exec(read);
    QList<QPair<QString, std::optional<QString>>> writes;
    while (read.next()) {
        auto payload = dbDecodeObject(read.value(1).toString());
        const bool byId = dbIntOf(read.value(2)).value_or(0) == oldId;
        const bool byUuid = payload && !localUuid.isEmpty() &&
                            payload->value(QLatin1String("supplier_local_uuid")).toString().trimmed() == localUuid;
        if (!byId && !byUuid) {
            continue;
        }
        if (payload) {
            payload->insert(QStringLiteral("supplierId"), newId);
            payload->insert(QStringLiteral("client_id"), newId);
            payload->insert(QStringLiteral("supplier_local_uuid"), localUuid);
            writes.append({read.value(0).toString(), dbEncode(*payload)});
        } else {
            writes.append({read.value(0).toString(), std::nullopt});
        }
    }
    QSqlQuery both = prepare(QStringLiteral("UPDATE offline_orders SET supplier_id = ?, payload_json = ? WHERE uuid = ?"));
    QSqlQuery idOnly = prepare(QStringLiteral("UPDATE offline_orders SET supplier_id = ? WHERE uuid = ?"));
    for (const auto &[orderUuid, json] : writes) {
        if (json) {
            both.bindValue(0, newId);
            both.bindValue(1, *json);
            both.bindValue(2, orderUuid);
            exec(both);
        } else {
            idOnly.bindValue(0, newId);
            idOnly.bindValue(1, orderUuid);
            exec(idOnly);
        }
    }
}

void OfflineDatabase::updateMaterialCategory(const QString &category, qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_materials SET category = ? WHERE material_id = ?"));
    q.addBindValue(category.trimmed());
    q.addBindValue(id);
    exec(q);
}

}  // namespace qv
