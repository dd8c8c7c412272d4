#pragma once

// What the payee picker of the payment confirmation holds between searches:
// the rows of the newest answer, each with its search text prepared once, the
// counters of the last successful answer, and which query is the newest. An
// answer to an older query is dropped when it arrives late.
#include "domain/entities/usuarios_pagamento_list_result.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv {

struct CaixaPayeePickerTexts {
    static inline const QString kBuscar = QStringLiteral("Buscar por nome, documento, telefone, PIX ou banco");
    static inline const QString kNenhum = QStringLiteral("Nenhum cadastro encontrado.");
    static inline const QString kFalhou = QStringLiteral("Não foi possível buscar os cadastros.");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString kSemNome = QStringLiteral("Cadastro sem nome");
    static inline const QString kSemPixOuConta = QStringLiteral("Sem PIX ou conta cadastrados");
    static inline const QString kCadastroSemPixOuConta = QStringLiteral("Cadastro sem PIX ou conta bancária.");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
};

class CaixaPayeePickerState {
public:
    static constexpr int kLimit = 300;

    struct Row {
        QJsonObject record;
        QString searchText;  // lower case
        QString title;
        QString subtitle;
    };

    // Starts a search: the loading flag is set and the query becomes the
    // newest. Returns its ticket for finish()/fail().
    quint64 begin(const QString &query);
    // The answer of a search; false (and nothing changes) when a newer one began.
    bool finish(quint64 ticket, const UsuariosPagamentoListResult &result);
    // A failed search: the earlier rows and counters stay, the failure shows.
    bool fail(quint64 ticket);

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    const QString &lastQuery() const { return m_lastQuery; }
    qint64 totalCadastros() const { return m_totalCadastros; }
    qint64 totalFiltrados() const { return m_totalFiltrados; }
    const QList<Row> &rows() const { return m_rows; }

    // The rows whose search text holds the typed text (trimmed, lower case);
    // all of them for a blank text.
    QList<const Row *> visibleRows(const QString &typed) const;
    // "Exibindo <shown> de <matching> (total: <all>)".
    QString countLine(qsizetype shown) const;

    static Row rowOf(const QJsonObject &record);

private:
    quint64 m_generation = 0;
    bool m_loading = true;
    bool m_failed = false;
    QString m_lastQuery;
    qint64 m_totalCadastros = 0;
    qint64 m_totalFiltrados = 0;
    QList<Row> m_rows;
};

}  // namespace qv
