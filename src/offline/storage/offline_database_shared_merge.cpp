/*
 * Carries the records of a shared offline file into one tenant's store and keeps their references
 * matching while local ids change. The shared file is attached to the open connection as
 * shared_store, so its reads and the writes to main belong to one transaction. Payees come first,
 * then materials and suppliers, then orders, prices and the draft, because the later groups need
 * the old-to-new id maps of the earlier ones. After success the shared file is moved aside; a
 * store error leaves it in place for another opening. The draft and price helpers also serve
 * single id changes outside the merge.
 */
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_support.h"

// The shared offline file merged into a tenant's store: its rows, drafts and
// price overrides carried over under the tenant's ids.

namespace qv {

using namespace offline_store_detail;

namespace {

// One JSON value in its compact text form.
QString jsonValueText(const QJsonValue &value) {
    // QJsonDocument holds only an array or an object at its top, so the value is wrapped in an
    // array and the two brackets are cut off: 5 becomes [5] and then 5 again, and a text keeps its
    // quotes and escapes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// An object written with the keys of order first, in that order, then the others.
QString orderedObjectText(const QJsonObject &object, const QStringList &order,
                          const std::function<QString(const QString &, const QJsonValue &)> &valueText) {
    // QJsonObject hands out its keys sorted, not as they were inserted, so a chosen order can only
    // be kept by building the text by hand. Keys named in order but absent from the object are
    // skipped, and unlisted ones follow in sorted order, so no entry is lost.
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
    // Only the entries of "lines" get the second key order; other nested objects, such as a line's
    // material, keep Qt's sorted order. A line that isn't an object is written unchanged.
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
    // An empty map means that kind of reference is not touched, which lets rewriteDraftIds move
    // one kind alone. The answer tells the caller whether the draft needs saving.
    bool changed = false;
    const auto remap = [&changed](QJsonObject &object, const QString &key, const QMap<qint64, qint64> &ids) {
        if (!object.contains(key) || ids.isEmpty()) {
            return;
        }
        // Each reference is looked up once, by its old id. With -1 moving to -4 and -4 to -7, a
        // reference to -1 ends at -4 and isn't carried on to -7.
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
    // Missing, blank or unparsable text and an object without "entries" all give an empty list, so
    // callers need no error path of their own.
    if (!stored || stored->trimmed().isEmpty()) {
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    if (doc.isObject()) {
        return doc.object().value(QLatin1String("entries")).toArray();
    }
    return doc.isArray() ? doc.array() : QJsonArray();
}

// Entries come with either spelling of the key; material_id wins when both are present.
qint64 overrideMaterialId(const QJsonObject &entry) {
    const QJsonValue id = entry.contains(QLatin1String("material_id")) ? entry.value(QLatin1String("material_id"))
                                                                        : entry.value(QLatin1String("materialId"));
    return dbJsonInt(id);
}

// Trimming and lower-casing make " Tabela A " and "tabela a" the same table when entries are
// compared.
QString overrideTableKey(const QJsonObject &entry) {
    const QJsonValue table = entry.contains(QLatin1String("table_name")) ? entry.value(QLatin1String("table_name"))
                                                                          : entry.value(QLatin1String("tableName"));
    return table.toString().trimmed().toLower();
}

// The shared file may have an older schema without some columns. Looking the name up in the record
// of a SELECT * gives a null value for those, where naming the column in the SQL would make the
// query fail.
QVariant columnOf(const QSqlRecord &record, const QSqlQuery &q, const char *name) {
    const int index = record.indexOf(QLatin1String(name));
    return index < 0 ? QVariant() : q.value(index);
}

// A taken order's references to materials, suppliers and payees moved by the
// maps of local ids (absent ids stay).
void remapSharedOrderPayload(QJsonObject &payload, const QMap<qint64, qint64> &materialIds,
                             const QMap<qint64, qint64> &supplierIds, const QMap<qint64, qint64> &payeeIds) {
    // Ids missing from the maps, such as those the server gave, stay as they are. Presence of the
    // key is tested beside each lookup, so an item or payload that lacks a reference doesn't gain
    // one.
    QJsonArray items = payload.value(QLatin1String("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items.at(i).toObject();
        const auto moved = materialIds.constFind(dbJsonInt(item.value(QLatin1String("material_id"))));
        if (items.at(i).isObject() && item.contains(QLatin1String("material_id")) && moved != materialIds.cend()) {
            item.insert(QStringLiteral("material_id"), *moved);
            items.replace(i, item);
        }
    }
    payload.insert(QStringLiteral("items"), items);
    // The supplier can appear under two keys, and both are moved so that they go on naming the
    // same one.
    for (const char *key : {"supplierId", "client_id"}) {
        const auto moved = supplierIds.constFind(dbJsonInt(payload.value(QLatin1String(key))));
        if (payload.contains(QLatin1String(key)) && moved != supplierIds.cend()) {
            payload.insert(QLatin1String(key), *moved);
        }
    }
    if (payload.contains(QLatin1String("pagamento_id"))) {
        const auto moved = payeeIds.constFind(dbJsonInt(payload.value(QLatin1String("pagamento_id"))));
        if (moved != payeeIds.cend()) {
            payload.insert(QStringLiteral("pagamento_id"), *moved);
        }
    }
    // The payment object carries its own copy of the payee id, which has to follow pagamento_id.
    // It is a copy once taken out, so it is put back after the change.
    if (payload.value(QLatin1String("payment")).isObject()) {
        QJsonObject payment = payload.value(QLatin1String("payment")).toObject();
        const auto moved = payeeIds.constFind(dbJsonInt(payment.value(QLatin1String("id"))));
        if (payment.contains(QLatin1String("id")) && moved != payeeIds.cend()) {
            payment.insert(QStringLiteral("id"), *moved);
            payload.insert(QStringLiteral("payment"), payment);
        }
    }
}

}  // namespace

// Runs on the open connection before any transaction of its own. A missing file is the plain case
// and ends at once; a damaged one is set aside with a notice, and one that can't be reached stays
// where it is for a later try.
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
    // The path is bound as a value, so quotes or spaces in it need no escaping.
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS shared_store"));
    attach.addBindValue(shared);
    if (!attach.exec()) {
        dbLog().warning(QStringLiteral("Arquivo offline compartilhado não anexado"), attach.lastError().text());
        return;
    }
    OfflineSharedStoreMerge merge;
    // Lives outside the transaction because the decision to move the file comes after it. The
    // catch resets it, since the body may have set it to true before the commit failed.
    bool done = false;
    try {
        inTransaction([&] { done = mergeAttachedSharedStore(tenant, merge); });
    } catch (const OfflineStoreError &error) {
        done = false;
        dbLog().warning(QStringLiteral("Falha ao juntar o arquivo offline compartilhado"), error.detail());
    }
    // Runs after success and failure alike, and only once the transaction is over, because SQLite
    // won't detach a database that a transaction is using. It also has to come before the move,
    // while the connection still holds the file.
    QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE shared_store"));
    if (!done) {
        return;
    }
    // Its orders are this unit's now: the file is kept aside, never read again.
    const QString aside = shared + QStringLiteral(".merged-tenant_%1-").arg(tenant) + fileStamp();
    // When the move fails, the next opening meets the same file again, finds its orders here by
    // their uuids, and tries only the move.
    if (!moveStoreFiles(shared, aside)) {
        dbLog().warning(QStringLiteral("Arquivo offline compartilhado juntado mas não guardado à parte"), shared);
    }
}

// The local ids the shared file's records took in this file, old to new, and
// the new number of each order taken (by its uuid).
struct OfflineDatabase::SharedMergeIds {
    // Only local ids get an entry in the three id maps. Lookups fall back to the id itself, so
    // with -2 mapped to -9 a reference to -2 becomes -9, while 57 stays 57.
    QMap<qint64, qint64> payees;
    QMap<qint64, qint64> materials;
    QMap<qint64, qint64> suppliers;
    QMap<QString, qint64> orderNumbers;
};

// Takes the orders waiting in the attached shared file that this file lacks,
// with the records made on this computer they need under new local ids, its
// emergency prices and its draft (when this file has none). True when the
// shared file's waiting orders are all in this file now; false when it has
// none waiting or belongs to another unit (it is then left alone).
bool OfflineDatabase::mergeAttachedSharedStore(qint64 tenant, OfflineSharedStoreMerge &merge) {
    // The two empty answers differ. No list at all leaves the shared file alone, while an empty
    // list returns true, so the file is moved aside without its payees, prices and draft being
    // taken a second time.
    const std::optional<QList<OfflineOrderRow>> incoming = sharedOrdersToTake(tenant);
    if (!incoming) {
        return false;
    }
    if (incoming->isEmpty()) {
        // Taken by an earlier opening that could not move the file aside.
        return true;
    }
    // The order of the calls below matters: supplier rows need the payee map, orders need all
    // three id maps, and the draft also needs the order numbers that takeSharedOrders fills in.
    SharedMergeIds ids;
    ids.payees = takeSharedPayees();

    // Materials and suppliers made on this computer: the same record (by its
    // uuid) keeps this file's id, any other takes the next local id.
    ids.materials = takeSharedLocalRows(
        QStringLiteral("offline_materials"), QStringLiteral("material_id"), QStringLiteral("local_material_seq"),
        {"code", "name", "unit", "purchase_price", "sale_price", "local_uuid", "server_id", "origin", "pending_sync",
         "last_error", "category", "sync_key"},
        {});
    // The last argument has each supplier's pagamento_id follow the payee map; without it a
    // supplier would point to the payee's old local id, which may belong to someone else in this
    // file.
    ids.suppliers = takeSharedLocalRows(
        QStringLiteral("offline_suppliers"), QStringLiteral("id"), QStringLiteral("local_supplier_seq"),
        {"name", "code", "document", "pagamento_id", "is_selectable", "price_table", "local_uuid", "server_id",
         "origin", "pending_sync", "last_error", "sync_key"},
        {{QStringLiteral("pagamento_id"), ids.payees}});

    takeSharedOrders(*incoming, ids, merge);
    takeSharedOverrides(ids.materials);
    takeSharedDraft(ids);
    recordSharedMerge(merge);
    return true;
}

// The shared file's waiting orders this file lacks; nothing when it belongs
// to another unit or has none waiting.
std::optional<QList<OfflineOrderRow>> OfflineDatabase::sharedOrdersToTake(qint64 tenant) {
    // A file with no owner, or an owner that isn't a positive number, counts as unbound and may be
    // taken by whichever tenant opens first.
    QSqlQuery bound = prepare(QStringLiteral(
        "SELECT value FROM shared_store.offline_meta WHERE key = 'bound_tenant_id' LIMIT 1"));
    exec(bound);
    if (bound.next()) {
        const std::optional<qint64> owner = dbIntOf(bound.value(0));
        if (owner && *owner > 0 && *owner != tenant) {
            return std::nullopt;
        }
    }
    // Waiting orders decide whether the file is taken at all. The list below has no status filter,
    // so once it is taken its synced and dismissed orders come along as well.
    QSqlQuery waiting = prepare(QStringLiteral(
        "SELECT COUNT(*) FROM shared_store.offline_orders WHERE status IN ('pending', 'failed', 'syncing')"));
    exec(waiting);
    if (!waiting.next() || waiting.value(0).toInt() == 0) {
        return std::nullopt;
    }
    // Numbered orders come first, in number order, then those without a number by creation time,
    // so the new numbers keep the old sequence. With this file's counter at 7, shared orders 3, 5
    // and one unnumbered become 8, 9 and 10.
    QSqlQuery orders = prepare(QStringLiteral("SELECT ") + QLatin1String(kOrderColumns) +
                               QStringLiteral(" FROM shared_store.offline_orders AS s WHERE NOT EXISTS (SELECT 1 FROM "
                                              "main.offline_orders AS m WHERE m.uuid = s.uuid) ORDER BY "
                                              "local_order_number IS NULL, local_order_number, created_at"));
    exec(orders);
    QList<OfflineOrderRow> incoming;
    while (orders.next()) {
        incoming.append(orderFromQuery(orders));
    }
    return incoming;
}

// The payees made or changed on this computer; those made here take the next
// local id (returned old to new), and this file's own pending edit of a payee wins.
QMap<qint64, qint64> OfflineDatabase::takeSharedPayees() {
    QMap<qint64, qint64> payeeIds;
    QSqlQuery payees = prepare(QStringLiteral("SELECT * FROM shared_store.offline_pagamentos WHERE id < 1 OR pending_sync <> 0"));
    exec(payees);
    // The rows are read in full before the first write, because the loop below changes tables and
    // counters over the same connection.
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
    // A payee made there takes a new local id, since the same negative number may already name
    // another payee here. One with a positive id keeps it and needs no map entry. The loop works
    // on copies, so setting record.id leaves payeeRows alone.
    for (auto [record, syncKey] : payeeRows) {
        if (record.id < 1) {
            const qint64 newId = nextSequence(QStringLiteral("local_pagamento_seq"), -1);
            payeeIds.insert(record.id, newId);
            record.id = newId;
        } else if (const auto own = getPagamento(record.id); own && own->pendingSync) {
            continue;  // this file's own edit of that payee wins
        }
        upsertPagamento(record);
        // upsertPagamento leaves sync_key out, so the key is written by itself. It has to travel
        // along: a creating upload repeated from this file then still uses the same key.
        QSqlQuery key = prepare(QStringLiteral("UPDATE offline_pagamentos SET sync_key = ? WHERE id = ?"));
        key.addBindValue(syncKey);
        key.addBindValue(record.id);
        exec(key);
    }
    return payeeIds;
}

// The rows of a table made on this computer (ids below 1), written here with
// the columns given, their references moved by remaps; returns old id to new.
QMap<qint64, qint64> OfflineDatabase::takeSharedLocalRows(const QString &table, const QString &idColumn,
                                                          const QString &sequence, const QStringList &columns,
                                                          const QMap<QString, QMap<qint64, qint64>> &remaps) {
    // Table and column names can't be bound as parameters, so they are put into the SQL as text;
    // mergeAttachedSharedStore passes fixed names. The three lists below run in parallel, one
    // index for each row.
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
        // A record already here under the same uuid is kept as it is, and only its id is noted. If
        // the shared -2 is -6 here, references to -2 move to -6 and the shared row's values are
        // not copied.
        if (!uuids[i].isEmpty()) {
            QSqlQuery same = prepare(QStringLiteral("SELECT %1 FROM main.%2 WHERE local_uuid = ? LIMIT 1").arg(idColumn, table));
            same.addBindValue(uuids[i]);
            exec(same);
            if (same.next()) {
                ids.insert(oldIds[i], dbIntOf(same.value(0)).value_or(oldIds[i]));
                continue;
            }
        }
        // From here on the record is new to this file. Its map entry is needed even when nothing
        // in its own row changes, because orders, prices and the draft still name the old id.
        const qint64 newId = nextSequence(sequence, -1);
        ids.insert(oldIds[i], newId);
        QVariantList values = rows[i];
        // Only columns listed in remaps are references. A supplier's pagamento_id of -1 with -1
        // mapped to -5 becomes -5, a server id such as 57 stays, and a null stays null rather than
        // turning into 0.
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const auto remap = remaps.constFind(columns[c]);
            if (remap != remaps.cend() && !values[c].isNull()) {
                const qint64 old = dbIntOf(values[c]).value_or(0);
                values[c] = remap->value(old, old);
            }
        }
        // One placeholder more than the columns, for the id: twelve columns give thirteen marks.
        // The id is bound first, then the values in the order of columns.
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
}

// The orders, numbered after this file's own.
void OfflineDatabase::takeSharedOrders(const QList<OfflineOrderRow> &incoming, SharedMergeIds &ids,
                                       OfflineSharedStoreMerge &merge) {
    // The table name has no prefix, and SQLite looks in main before attached databases, so the
    // rows land in this file. The statement is prepared once, and the positions 0 to 10 bound
    // below follow the order of kOrderColumns.
    QSqlQuery insert = prepare(QStringLiteral("INSERT INTO offline_orders (") + QLatin1String(kOrderColumns) +
                               QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const OfflineOrderRow &row : incoming) {
        // Each order takes a fresh number because the shared file counted by itself and its
        // numbers may be in use here. A shared "OFF-3" may become "OFF-8"; the payload keeps
        // "OFF-3" as the previous label.
        const qint64 number = nextSequence(QStringLiteral("local_order_seq"), 1);
        const QString label = QStringLiteral("OFF-") + QString::number(number);
        ids.orderNumbers.insert(row.uuid, number);
        QString payloadJson = row.payloadJson;
        // A payload that can't be decoded is carried over unchanged; the row still gets its new
        // number and supplier id.
        if (auto payload = dbDecodeObject(row.payloadJson)) {
            payload->insert(QStringLiteral("offline_local_order_number"), number);
            payload->insert(QStringLiteral("offline_order_label"), label);
            payload->insert(QStringLiteral("offline_previous_order_label"), row.displayLabel());
            remapSharedOrderPayload(*payload, ids.materials, ids.suppliers, ids.payees);
            payloadJson = dbEncode(*payload);
        }
        // An upload caught midway in the shared file is not running here. Left as syncing, the
        // order would be closed to editing, deleting and dismissing and missing from
        // countPendingSync; as failed, with a matching error text, it is open to all of these.
        const bool interrupted = row.status == OfflineOrderSyncStatus::syncing;
        insert.bindValue(0, row.uuid);
        insert.bindValue(1, row.supplierName);
        insert.bindValue(2, ids.suppliers.value(row.supplierId, row.supplierId));
        insert.bindValue(3, row.total);
        insert.bindValue(4, offlineOrderSyncStatusName(interrupted ? OfflineOrderSyncStatus::failed : row.status));
        insert.bindValue(5, payloadJson);
        insert.bindValue(6, isoOf(row.createdAt));
        insert.bindValue(7, row.syncedAt ? QVariant(isoOf(*row.syncedAt)) : QVariant(QMetaType(QMetaType::QString)));
        insert.bindValue(8, orNull(row.serverOrderNumber));
        insert.bindValue(9, interrupted ? QVariant(kInterruptedUpload) : orNull(row.lastError));
        insert.bindValue(10, number);
        exec(insert);
        // The pair of old and new label is what recordSharedMerge later stores, so the user can
        // match a label noted earlier with its new one.
        merge.orders.append({row.displayLabel(), label});
    }
}

// The attached file's counterpart of getMeta, usable only between the ATTACH and the DETACH. A
// stored empty text is still a value, distinct from a missing key.
std::optional<QString> OfflineDatabase::sharedMeta(const QString &key) {
    QSqlQuery q = prepare(QStringLiteral("SELECT value FROM shared_store.offline_meta WHERE key = ? LIMIT 1"));
    q.addBindValue(key);
    exec(q);
    return q.next() ? std::optional<QString>(q.value(0).toString()) : std::nullopt;
}

// Emergency prices: this file's own win for the same material and table.
void OfflineDatabase::takeSharedOverrides(const QMap<qint64, qint64> &materialIds) {
    // The material map has to be complete before this runs, as the shared entries are translated
    // into this file's ids before they are compared.
    const QJsonArray theirs = overrideEntries(sharedMeta(kOverridesKey));
    if (theirs.isEmpty()) {
        return;
    }
    QJsonArray entries = overrideEntries(getMeta(kOverridesKey));
    // Holds one text for each material and table already priced, such as "-4|tabela a".
    QSet<QString> held;
    for (const QJsonValue &entry : entries) {
        held.insert(QString::number(overrideMaterialId(entry.toObject())) + u'|' + overrideTableKey(entry.toObject()));
    }
    for (const QJsonValue &value : theirs) {
        QJsonObject entry = value.toObject();
        // The id must be read before the older spelling of the key is removed, or an entry that
        // has only materialId would lose it. Afterwards each taken entry carries material_id
        // alone.
        const qint64 id = overrideMaterialId(entry);
        entry.remove(QStringLiteral("materialId"));
        entry.insert(QStringLiteral("material_id"), materialIds.value(id, id));
        const QString key = QString::number(materialIds.value(id, id)) + u'|' + overrideTableKey(entry);
        if (!held.contains(key)) {
            held.insert(key);
            entries.append(entry);
        }
    }
    // Written as an object with "entries" even if the value here was a bare list; overrideEntries
    // reads both forms.
    setMeta(kOverridesKey, dbEncode(QJsonObject{{QStringLiteral("entries"), entries}}));
}

// The unfinished purchase, when this file has none.
void OfflineDatabase::takeSharedDraft(const SharedMergeIds &ids) {
    // Any stored draft counts, even one that can't be decoded, so nothing saved here is
    // overwritten.
    if (getMeta(kDraftKey)) {
        return;
    }
    if (const auto stored = sharedMeta(kDraftKey)) {
        if (auto draft = dbDecodeObject(*stored)) {
            remapDraft(*draft, ids.materials, ids.suppliers, ids.payees);
            // A draft that was editing one of the taken orders still shows that order's old
            // number. The uuid is unchanged by the merge, so it leads to the new one: for an order
            // that went from 3 to 8, editingOrderLocalNumber becomes 8.
            const QString editing = draft->value(QLatin1String("editingOrderUuid")).toString();
            if (ids.orderNumbers.contains(editing)) {
                draft->insert(QStringLiteral("editingOrderLocalNumber"), ids.orderNumbers.value(editing));
            }
            setMeta(kDraftKey, draftText(*draft));
        }
    }
}

// Told after the next online login.
void OfflineDatabase::recordSharedMerge(const OfflineSharedStoreMerge &merge) {
    // Adds to an earlier record that is still stored, so two merges in a row are both told; "at"
    // then holds the time of the latest one. A missing or unreadable record starts empty.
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
}

// Used when one record changes its id, as at the end of rekeyPagamento. Without a stored draft, or
// with equal ids, there is nothing to do.
void OfflineDatabase::rewriteDraftIds(const QString &kind, qint64 oldId, qint64 newId) {
    const auto stored = getMeta(kDraftKey);
    if (!stored || oldId == newId) {
        return;
    }
    auto draft = dbDecodeObject(*stored);
    if (!draft) {
        return;  // an unreadable draft is left for its reader to set aside
    }
    // The single move is handed over in the place for its kind, with empty maps for the other two,
    // so a supplier and a payee that share the id -3 aren't confused. An unknown kind leaves all
    // three empty and changes nothing.
    const QMap<qint64, qint64> move{{oldId, newId}};
    const bool changed = remapDraft(*draft, kind == u"material" ? move : QMap<qint64, qint64>(),
                                    kind == u"supplier" ? move : QMap<qint64, qint64>(),
                                    kind == u"payee" ? move : QMap<qint64, qint64>());
    if (changed) {
        setMeta(kDraftKey, draftText(*draft));
    }
}

// Prices refer to a material in two stored values, the list of emergency entries and the named
// price tables, and both have to follow the new id. Each is saved only if something in it moved.
void OfflineDatabase::moveMaterialPriceOverrides(qint64 oldId, qint64 newId) {
    if (oldId == newId) {
        return;
    }
    QJsonArray kept;
    QJsonArray moved;
    for (const QJsonValue &value : overrideEntries(getMeta(kOverridesKey))) {
        QJsonObject entry = value.toObject();
        // Entries that aren't objects, or that belong to other materials, are kept exactly as
        // read, in their old order.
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
    // The named tables use the material id as a JSON key, and such keys are text, so -4 is looked
    // up as "-4" and moved to "57".
    const QString from = QString::number(oldId);
    const QString to = QString::number(newId);
    // keys() returns a list of its own, so putting a table back during the loop doesn't disturb
    // the iteration.
    for (const QString &name : tables->keys()) {
        QJsonObject prices = tables->value(name).toObject();
        if (!tables->value(name).isObject() || !prices.contains(from)) {
            continue;
        }
        // A price already held under the new id is replaced by the one set under the local id. The
        // inner object is a copy, so it goes back into tables afterwards.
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

}  // namespace qv
