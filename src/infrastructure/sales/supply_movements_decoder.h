#pragma once

// The stock movements answer of the supplies service read straight from its
// bytes into typed rows: each field the supplies screens read, once, in the
// same form the QJsonObject readers give (jsonTextForm, jsonIsPresent,
// jsonIdFromText), and the object's own JSON text for a reader that needs the
// whole record. No JSON document of the answer is built.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

// One movement. A text field holds jsonTextForm of the service's value (empty
// for null or a missing key); its `...Presente` mark is jsonIsPresent.
struct SupplyMovementRow {
    // jsonIdFromText of "id", "item_id", "variacao_id", "codigo_funcionario".
    std::optional<qint64> id;
    std::optional<qint64> itemId;
    std::optional<qint64> variacaoId;
    std::optional<qint64> codigoFuncionario;
    // "tipo": its text form, and whether the service sent it as a JSON text.
    QString tipo;
    bool tipoTexto = false;
    QString quantidade;
    bool quantidadePresente = false;
    QString origem;
    QString usuarioLogin;
    bool usuarioLoginPresente = false;
    QString observacao;
    QString itemNome;
    bool itemNomePresente = false;
    QString variacaoDescricao;
    bool variacaoDescricaoPresente = false;
    QString funcionarioNome;
    // The trimmed text of the first of "matricula_ponto", "funcionario_matricula"
    // and "cracha" present; empty when none is.
    QString cracha;
    // "data_movimentacao" as the service sent it: its text form, whether it was
    // a JSON text, and the value itself when it was not (an epoch number).
    QString dataMovimentacao;
    bool dataMovimentacaoTexto = false;
    QJsonValue dataMovimentacaoOutro = QJsonValue(QJsonValue::Undefined);
    // Where the object's own JSON text lies in the answer's bytes, shared by
    // every row of the answer (none: an entry that was not an object).
    std::shared_ptr<const QByteArray> corpo;
    qsizetype inicio = 0;
    qsizetype tamanho = 0;

    // The object's own JSON text ("{}" for an entry that was not an object).
    QByteArray json() const;

    // The value of "data_movimentacao" as the document reader gives it.
    QJsonValue dataMovimentacaoValor() const;
    // The whole record, read from `json` on demand; empty when it does not read.
    QJsonObject objeto() const;
};

// The same row read through the QJsonObject readers (callers that already hold
// maps, and the reference the decoder is held to).
SupplyMovementRow supplyMovementRowOf(const QJsonObject &object);

// The rows of a JSON list, one per element in order (an element that is not an
// object gives an empty row, as the document reader's toObject does). None when
// the bytes are not JSON or not a list. Safe on any thread; never throws.
std::optional<QList<SupplyMovementRow>> decodeSupplyMovements(const QByteArray &bytes);
// The same on a worker thread; the caller resumes with the rows.
QCoro::Task<std::optional<QList<SupplyMovementRow>>> decodeSupplyMovementsInBackground(QByteArray bytes);

}  // namespace qv
