#include "domain/entities/sale_line.h"

namespace qv {

namespace {

std::optional<ItemPesoDescontoTipo> parseKindText(const QString &raw) {
    const QString text = raw.trimmed().toUpper();
    if (text == QLatin1String("TARA") || text == QLatin1String("T")) {
        return ItemPesoDescontoTipo::tara;
    }
    if (text == QLatin1String("IMPUREZA") || text == QLatin1String("IMPUREZAS") || text == QLatin1String("I")) {
        return ItemPesoDescontoTipo::impureza;
    }
    return std::nullopt;
}

}  // namespace

QString saleFlowTypeName(SaleFlowType flow) {
    switch (flow) {
    case SaleFlowType::purchase:
        return QStringLiteral("purchase");
    case SaleFlowType::sale:
        return QStringLiteral("sale");
    case SaleFlowType::partner:
        return QStringLiteral("partner");
    }
    return {};
}

QString toString(SaleFlowType flow) {
    return QStringLiteral("SaleFlowType.") + saleFlowTypeName(flow);
}

QString toString(ItemPesoDescontoTipo tipo) {
    switch (tipo) {
    case ItemPesoDescontoTipo::tara:
        return QStringLiteral("ItemPesoDescontoTipo.tara");
    case ItemPesoDescontoTipo::impureza:
        return QStringLiteral("ItemPesoDescontoTipo.impureza");
    }
    return {};
}

QString itemPesoDescontoTipoApiValue(ItemPesoDescontoTipo tipo) {
    return tipo == ItemPesoDescontoTipo::tara ? QStringLiteral("TARA") : QStringLiteral("IMPUREZA");
}

std::optional<ItemPesoDescontoTipo> tryParseItemPesoDescontoTipo(const QVariant &value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return parseKindText(value.toString());
}

std::optional<ItemPesoDescontoTipo> tryParseItemPesoDescontoTipo(const QJsonValue &value) {
    if (value.isString()) {
        return parseKindText(value.toString());
    }
    return tryParseItemPesoDescontoTipo(value.toVariant());
}

std::optional<QString> itemPesoDescontoCupomDetail(std::optional<double> descontoPeso,
                                                   const std::function<QString(double)> &formatter,
                                                   std::optional<double> pesoBruto,
                                                   std::optional<ItemPesoDescontoTipo> tipoDesconto,
                                                   const QString &unit) {
    if (!tipoDesconto || !descontoPeso || *descontoPeso <= 0) {
        return std::nullopt;
    }
    QString text = (*tipoDesconto == ItemPesoDescontoTipo::tara ? QStringLiteral("Tara") : QStringLiteral("Impureza")) +
                   QStringLiteral(": -") + formatter(*descontoPeso) + QLatin1Char(' ') + unit;
    if (pesoBruto && *pesoBruto > 0) {
        text += QStringLiteral(" \u00B7 bruto ") + formatter(*pesoBruto) + QLatin1Char(' ') + unit;
    }
    return text;
}

QJsonObject itemPesoDescontoToApi(std::optional<double> descontoPeso, std::optional<double> pesoBruto,
                                  std::optional<ItemPesoDescontoTipo> tipoDesconto) {
    if (!tipoDesconto || !descontoPeso || *descontoPeso <= 0 || !pesoBruto || *pesoBruto <= 0) {
        return {};
    }
    const QString kind = itemPesoDescontoTipoApiValue(*tipoDesconto);
    return QJsonObject{
        {QStringLiteral("peso_bruto"), *pesoBruto},     {QStringLiteral("pesoBruto"), *pesoBruto},
        {QStringLiteral("desconto_peso"), *descontoPeso}, {QStringLiteral("descontoPeso"), *descontoPeso},
        {QStringLiteral("tipo_desconto"), kind},         {QStringLiteral("tipoDesconto"), kind},
    };
}

double lineTotal(double quantity, double unitPrice) {
    return QString::number(quantity * unitPrice, 'f', 2).toDouble();
}

PurchaseLine PurchaseLine::copyWith(const PurchaseLineChanges &changes) const {
    PurchaseLine copy = *this;
    copy.material = changes.material.value_or(material);
    copy.quantity = changes.quantity.value_or(quantity);
    copy.unitPrice = changes.unitPrice.value_or(unitPrice);
    copy.saleUnitPrice = changes.saleUnitPrice.value_or(saleUnitPrice);
    if (changes.materialId) {
        copy.materialId = changes.materialId;
    }
    if (changes.pesoBruto) {
        copy.pesoBruto = changes.pesoBruto;
    }
    if (changes.descontoPeso) {
        copy.descontoPeso = changes.descontoPeso;
    }
    if (changes.tipoDesconto) {
        copy.tipoDesconto = changes.tipoDesconto;
    }
    return copy;
}

SaleLine SaleLine::copyWith(const SaleLineChanges &changes) const {
    SaleLine copy = *this;
    copy.material = changes.material.value_or(material);
    copy.quantity = changes.quantity.value_or(quantity);
    copy.unitPrice = changes.unitPrice.value_or(unitPrice);
    if (changes.materialId) {
        copy.materialId = changes.materialId;
    }
    if (changes.serverItemId) {
        copy.serverItemId = changes.serverItemId;
    }
    if (changes.pesoBruto) {
        copy.pesoBruto = changes.pesoBruto;
    }
    if (changes.descontoPeso) {
        copy.descontoPeso = changes.descontoPeso;
    }
    if (changes.tipoDesconto) {
        copy.tipoDesconto = changes.tipoDesconto;
    }
    return copy;
}

}  // namespace qv
