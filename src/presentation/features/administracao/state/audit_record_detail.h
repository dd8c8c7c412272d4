#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace qv {

// One line of a record's detail: a label over its value.
struct AuditDetailLine {
    QString label;
    QString value;
    bool operator==(const AuditDetailLine &) const = default;
};

// The short blocks at the top of a record's detail.
struct AuditDetailSummary {
    QString titulo;
    QString oQueAconteceu;
    QString quemFez;
    QString quando;
    QString onde;
    // Empty when the record has none to show.
    QString numeroRegistro;
    bool operator==(const AuditDetailSummary &) const = default;
};

// The readable detail of one audit record (AuditRecordTexts gives the shared
// vocabulary): field labels, value formats, payment methods and how the
// material lines changed. Pure functions of the record.
class AuditRecordDetail {
public:
    static inline const QString kTitulo = QStringLiteral("Detalhe da auditoria");
    static inline const QString kResumoFixo =
        QStringLiteral("Operação registrada no sistema. Não há mais detalhes simplificados para este evento.");

    static AuditDetailSummary resumo(const QJsonObject &record);
    // The detail lines, in order; never empty.
    static QList<AuditDetailLine> linhasDetalheAmigavel(const QJsonObject &record);

    // The label of a changed field; empty when the field is not shown.
    static QString rotuloCampo(const QString &field);
    static QString formatarCampoValor(const QString &field, const QJsonValue &value);
    static QString textoFormasPagamento(const QJsonValue &value);
    static QString resumoMudancaItens(const QJsonValue &antigas, const QJsonValue &novas);
    // "Venda", "Compra" or empty.
    static QString rotuloTipoPedido(const QJsonValue &value);
    // "dd/MM/yyyy" and "HH:mm" of a service date-time ("-" when absent; the
    // date gives an unreadable value back as text, the time gives "-").
    static QString formatarSomenteData(const QJsonValue &value);
    static QString formatarSomenteHora(const QJsonValue &value);
};

}  // namespace qv
