#include "presentation/features/sales/state/sales_order_editing.h"

#include "core/crypto/crypto.h"
#include "core/utils/json_values.h"
#include "presentation/features/sales/state/sales_drafts.h"

#include <QHash>
#include <QSet>

namespace qv {
namespace {

struct EditedItemCommon {
    QString material;
    std::optional<qint64> materialId;
    double quantity = 0;
    double unitPrice = 0;
};

EditedItemCommon readEditedItem(const QJsonObject &item, const QList<MaterialItem> &materials) {
    EditedItemCommon common;
    common.material = SalesDrafts::stringValue(jsonFirstOf(item, {"material", "descricao", "nome_material"}));
    common.materialId = SalesDrafts::resolveMaterialId(
        common.material, jsonFirstOf(item, {"material_id", "materialId", "id_material"}), materials);
    common.quantity = SalesDrafts::parseTempDouble(jsonFirstOf(item, {"quantity", "quantidade", "qtd"}));
    common.unitPrice = SalesDrafts::parseTempDouble(jsonFirstOf(item, {"unitPrice", "valor", "preco", "price"}));
    return common;
}

// A price of its own when one of the members is there, else the unit price.
double editedPriceOr(const QJsonObject &item, std::initializer_list<const char *> keys, double unitPrice) {
    const QJsonValue value = jsonFirstOf(item, keys);
    return value.isUndefined() ? unitPrice : SalesDrafts::parseTempDouble(value);
}

}  // namespace

QJsonObject SalesOrderEditing::headerOf(const QJsonObject &order) {
    return order.value(QStringLiteral("header")).toObject();
}

QJsonArray SalesOrderEditing::itemsOf(const QJsonObject &order) {
    for (const char *key : {"items", "itens", "details"}) {
        const QJsonValue value = order.value(QLatin1String(key));
        if (value.isArray()) {
            return value.toArray();
        }
    }
    return {};
}

bool SalesOrderEditing::isSale(const QString &text) {
    const QString lower = text.trimmed().toLower();
    return !lower.isEmpty() && (lower.contains(QStringLiteral("sale")) || lower.contains(QStringLiteral("vend")));
}

bool SalesOrderEditing::isPurchase(const QString &text) {
    const QString lower = text.trimmed().toLower();
    return !lower.isEmpty() && (lower.contains(QStringLiteral("purchase")) || lower.contains(QStringLiteral("comp")));
}

SaleFlowType SalesOrderEditing::chooseFlow(const std::optional<QString> &detected, const QJsonObject &header) {
    if (detected) {
        if (const std::optional<SaleFlowType> flow = SalesDrafts::parseSaleFlowType(QJsonValue(*detected))) {
            return *flow;
        }
    }
    const QString type = SalesDrafts::stringValue(jsonFirstOf(header, {"type", "tipo", "transactionType"}));
    const QString client = SalesDrafts::stringValue(jsonFirstOf(header, {"clientName", "cliente"}));
    const QString supplier = SalesDrafts::stringValue(jsonFirstOf(header, {"supplier", "fornecedor"}));
    const QString partner = SalesDrafts::stringValue(jsonFirstOf(header, {"partner", "socio"}));
    if (isSale(type) || !client.isEmpty()) {
        return SaleFlowType::sale;
    }
    if (isPurchase(type) || !supplier.isEmpty() || partner.isEmpty()) {
        return SaleFlowType::purchase;
    }
    return SaleFlowType::partner;
}

QString SalesOrderEditing::counterpartyOf(const QJsonObject &header) {
    return SalesDrafts::stringValue(
        jsonFirstOf(header, {"clientName", "cliente", "supplier", "fornecedor", "partner", "socio"}));
}

QJsonObject SalesOrderEditing::partnerSimulationOf(const QJsonObject &header) {
    return header.value(QStringLiteral("simulation")).toObject();
}

QList<PartnerExpenseEntry> SalesOrderEditing::partnerExpensesOf(const QJsonObject &header) {
    QJsonValue given = header.value(QStringLiteral("expenses"));
    if (!given.isArray()) {
        given = partnerSimulationOf(header).value(QStringLiteral("expenses"));
    }
    QList<PartnerExpenseEntry> expenses;
    for (const QJsonObject &expense : jsonObjects(given.toArray())) {
        PartnerExpenseEntry entry;
        entry.id = QString::number(expenses.size() + 1);
        entry.type = SalesDrafts::stringValue(jsonFirstOf(expense, {"type", "tipo"}));
        entry.description = SalesDrafts::stringValue(jsonFirstOf(expense, {"description", "descricao"}));
        entry.amount = SalesDrafts::parseTempDouble(jsonFirstOf(expense, {"amount", "valor"}));
        expenses.append(std::move(entry));
    }
    return expenses;
}

std::optional<double> SalesOrderEditing::partnerShareOf(const QJsonObject &header) {
    const std::optional<double> share = SalesDrafts::parseNullableDouble(jsonFirstOf(header, {"share"}));
    if (!share || *share < 0 || *share > 1) {
        return std::nullopt;
    }
    return share;
}

SalesStateChanges SalesOrderEditing::loadChanges(const SalesState &state, const QString &orderNumber,
                                                 const QJsonObject &header, const QJsonArray &items,
                                                 SaleFlowType flow, qint64 epochMilliseconds) {
    QString number = SalesDrafts::stringValue(jsonFirstOf(header, {"orderNumber", "numero_pedido"}));
    if (number.isEmpty()) {
        number = orderNumber.trimmed();
    }
    QList<PurchaseLine> purchases;
    QList<SaleLine> sales;
    QList<PartnerLine> partnerLines;
    for (const QJsonObject &item : jsonObjects(items)) {
        const EditedItemCommon common = readEditedItem(item, state.materials);
        if (flow == SaleFlowType::partner) {
            PartnerLine line;
            line.material = common.material;
            line.materialId = common.materialId;
            line.quantity = common.quantity;
            line.purchaseUnitPrice = editedPriceOr(item, {"purchaseUnitPrice", "valor_compra"}, common.unitPrice);
            line.saleUnitPrice = editedPriceOr(item, {"saleUnitPrice", "valor_venda"}, common.unitPrice);
            partnerLines.append(std::move(line));
            continue;
        }
        const std::optional<qint64> serverItemId =
            SalesDrafts::parseNullableInt(jsonFirstOf(item, {"id", "item_id", "itemId"}));
        const std::optional<double> pesoBruto =
            SalesDrafts::parseNullableDouble(jsonFirstOf(item, {"peso_bruto", "pesoBruto"}));
        const std::optional<double> descontoPeso =
            SalesDrafts::parseNullableDouble(jsonFirstOf(item, {"desconto_peso", "descontoPeso"}));
        const std::optional<ItemPesoDescontoTipo> tipo =
            tryParseItemPesoDescontoTipo(jsonFirstOf(item, {"tipo_desconto", "tipoDesconto"}));
        if (flow == SaleFlowType::sale) {
            SaleLine line;
            line.material = common.material;
            line.materialId = common.materialId;
            line.quantity = common.quantity;
            line.unitPrice = common.unitPrice;
            line.serverItemId = serverItemId;
            line.pesoBruto = pesoBruto;
            line.descontoPeso = descontoPeso;
            line.tipoDesconto = tipo;
            sales.append(std::move(line));
        } else {
            PurchaseLine line;
            line.material = common.material;
            line.materialId = common.materialId;
            line.quantity = common.quantity;
            line.unitPrice = common.unitPrice;
            line.saleUnitPrice =
                editedPriceOr(item, {"valor_venda", "saleUnitPrice", "sale_unit_price"}, common.unitPrice);
            line.serverItemId = serverItemId;
            line.pesoBruto = pesoBruto;
            line.descontoPeso = descontoPeso;
            line.tipoDesconto = tipo;
            purchases.append(std::move(line));
        }
    }

    const QString counterpartyName = counterpartyOf(header);
    // A blank name is no counterparty, as the screen sets it.
    const std::optional<QString> counterparty =
        counterpartyName.isEmpty() ? std::nullopt : std::optional<QString>(counterpartyName);
    bool numberOk = false;
    const qint64 parsedNumber = number.toLongLong(&numberOk);

    SalesStateChanges changes;
    changes.purchases = purchases;
    changes.sales = sales;
    changes.partnerLines = partnerLines;
    changes.selectedClient = flow == SaleFlowType::sale ? counterparty : std::nullopt;
    changes.selectedSupplier = flow == SaleFlowType::purchase ? counterparty : std::nullopt;
    changes.selectedPartner = flow == SaleFlowType::partner ? counterparty : std::nullopt;
    if (flow == SaleFlowType::partner) {
        if (const std::optional<double> share = partnerShareOf(header)) {
            changes.partnerShare = *share;
        }
    }
    if (numberOk) {
        changes.nextOrderNumber = parsedNumber;
    }
    changes.editingOrderNumber = number;
    changes.editingOriginalOrderNumber = number;
    changes.editingFlow = flow;
    changes.editingTimestamp = SalesDrafts::parseDateTime(jsonFirstOf(header, {"timestamp", "data_hora"}));
    changes.editingSessionId = SalesDrafts::buildEditingSessionId(number, flow, epochMilliseconds);
    changes.editingSnapshotHash =
        SalesDrafts::buildEditingSnapshotHash(counterparty, flow, partnerLines, purchases, sales);
    changes.editingIsPermuta = SalesDrafts::parseBool(jsonFirstOf(header, {"is_permuta", "isPermuta"}));
    return changes;
}

SalesState SalesOrderEditing::resetState(const SalesState &state) {
    SalesState fresh = SalesState::initial();
    fresh.nextOrderNumber = state.nextOrderNumber;
    fresh.materials = state.materials;
    fresh.priceTables = state.priceTables;
    fresh.clientPriceTableAssignments = state.clientPriceTableAssignments;
    return fresh;
}

SalesOrderEditing::ItemPairing SalesOrderEditing::pairStoredItems(const QList<SentLine> &lines,
                                                                  QList<InsertedOrderItem> stored) {
    return pairSentLinesWithStoredItems(lines, std::move(stored));
}

}  // namespace qv
