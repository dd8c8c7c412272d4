#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace qv {

// One item of a purchase behind a payment, with the prices of the table in
// force and the price entered on the order.
struct CaixaPaymentItem {
    std::optional<qint64> id;
    std::optional<qint64> materialId;  // `material_id`
    QString material;
    double quantity = 0;
    double unitPrice = 0;
    double total = 0;
    double saleUnitPrice = 0;
    double custoMedio = 0;  // average cost
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;  // weight discount
    std::optional<QString> tipoDesconto;
    bool precoDiverge = false;
    double precoTabela = 0;  // also the record's `precoVigente`
    double precoInserido = 0;

    double precoVigente() const { return precoTabela; }

    // Throws JsonTypeError when `id` or `material_id` is neither a number nor null.
    static CaixaPaymentItem fromJson(const QJsonObject &map);
    QJsonObject toJson() const;

    bool operator==(const CaixaPaymentItem &other) const = default;
};

// One part of a payment: its method and value.
struct CaixaPaymentPart {
    QString method;
    double value = 0;

    bool operator==(const CaixaPaymentPart &other) const = default;
};

// The payment behind a receipt code or a receivable id, normalised from the
// service's answer (whose keys come in several spellings).
struct CaixaPaymentLookup {
    QString kind;  // "compra" (lower-cased) is a purchase payment, anything else a sale receivable
    bool modoRestrito = false;
    QList<CaixaPaymentItem> items;
    bool precosDivergemTabela = false;  // also true when any item's price diverges
    QString tabelaPrecosNome;
    QString tabelaPrecosFonte;
    bool pagamentoUsaFotografia = false;
    std::optional<qint64> clienteId;  // only above 0; also the record's `cliente_id`
    double paymentId = 0;             // the receivable's id; readers take its integer part
    QString number;
    QString name;
    double value = 0;
    double valorOriginal = 0;
    double valorDesconto = 0;
    QString motivoDesconto;
    double valorFinal = 0;
    double valorCreditoUtilizado = 0;
    double valorRecebido = 0;
    double valorPendente = 0;
    QString paymentMethod;
    QList<CaixaPaymentPart> paymentParts;  // only parts with a method and a value above 0
    QString status;
    QString dueDate;
    // The receipts already registered for a sale ("paymentEvents", else
    // "pagamentos_eventos"; each {dateTime, method, value or valor,
    // accountName, note}), and when the last one was ("lastPaymentDate").
    QList<QJsonObject> paymentEvents;
    QString lastPaymentDate;
    bool alreadyPaid = false;  // also true when blocked
    bool blocked = false;
    QString blockedMessage;
    std::optional<QJsonObject> clientAccount;
    std::optional<QJsonObject> orderPaymentInfo;
    QString authCode;
    QString confirmedBy;
    QString confirmedByFirstName;
    QString confirmedByLastName;

    // Set by the payment by code after a confirmation.
    std::optional<double> saldoDevedorRestante;  // also the record's `saldo_devedor_restante`
    std::optional<double> abatimentoDivida;

    bool isPurchase() const { return kind.toLower() == QLatin1String("compra"); }

    // Throws JsonTypeError when `paymentParts` is neither a list nor null, or
    // an item's `id` or `material_id` is neither a number nor null.
    static CaixaPaymentLookup fromJson(const QJsonObject &map);
    QJsonObject toJson() const;

    bool operator==(const CaixaPaymentLookup &other) const = default;
};

}  // namespace qv
