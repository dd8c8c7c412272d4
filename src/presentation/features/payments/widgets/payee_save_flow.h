#pragma once

// Saving a payee ("Conta/PIX" registration) with its guards against duplicates:
// the document is checked before the save and refused when another
// registration holds it, a new registration that the service finds similar to
// others is created only after the user saw them and typed back the code the
// service sent, and an incomplete registration is confirmed first. Every step
// shows its own messages; callers only look at the result, and nothing is
// shown once the calling screen has closed.
#include "domain/entities/usuario_pagamento_documento_check.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class QWidget;

namespace qv {

struct PayeeSaveTexts {
    static inline const QString kDuplicadoTitle = QStringLiteral("Documento já cadastrado");
    static inline const QString kRevisarDados = QStringLiteral("Revisar dados");
    static inline const QString kSimilarTitle = QStringLiteral("Cadastro similar encontrado");
    static inline const QString kSimilarSubtitle =
        QStringLiteral("Identificamos dados semelhantes em nosso sistema. Verifique se não é o mesmo "
                       "beneficiário antes de continuar.");
    static inline const QString kCancelarCadastro = QStringLiteral("Cancelar cadastro");
    static inline const QString kProsseguir = QStringLiteral("Prosseguir mesmo assim");
    static inline const QString kDesafioTitle = QStringLiteral("Confirmação de segurança");
    static inline const QString kDesafioField = QStringLiteral("Digite o número exibido acima");
    static inline const QString kDesafioVazio = QStringLiteral("Informe o código para continuar.");
    static inline const QString kCodigoIncorreto = QStringLiteral("Código incorreto. Um novo código foi enviado.");
    static inline const QString kConfirmarESalvar = QStringLiteral("Confirmar e salvar");
    static inline const QString kIncompletoTitle = QStringLiteral("Cadastro com dados incompletos");
    static inline const QString kSalvarAssim = QStringLiteral("Salvar assim mesmo");
    static inline const QString kVoltarCompletar = QStringLiteral("Voltar e completar");
    static inline const QString kConflitoTitle = QStringLiteral("Dados já vinculados");
    static inline const QString kCnpjNaoEncontrado =
        QStringLiteral("Não foi possível consultar o CNPJ. Verifique o número e tente novamente.");
    static inline const QString kSaveFallback =
        QStringLiteral("Nao foi possivel salvar. Se a chave PIX ja existir, digite outra diferente.");
};

struct PayeeSaveRequest {
    QString document;  // as typed (masks allowed)
    bool editing = false;
    QString name;      // normalised for saving by the caller
    QString contact;
    std::optional<qint64> usuarioId;  // required when editing
};

// Creates or updates the payee: the saved payee, or none when nothing was
// saved (refused, cancelled, failed, or the screen closed).
QCoro::Task<std::optional<QJsonObject>> salvarUsuarioPagamentoComDesafio(QWidget *context, PayeeSaveRequest request,
                                                                         SalesLocalDataSource dataSource);

// Before a save: the name, document and contact to save ({"nome_completo",
// and "cpf_cnpj", "telefone" when present}), with the registry's name for a
// CNPJ and the duplicate check done; none when the save must not go on (a
// message was shown). A failure of the duplicate check reaches the caller.
QCoro::Task<std::optional<QJsonObject>> prepararDocumentoBeneficiarioAntesSalvar(QWidget *context, QString document,
                                                                                SalesLocalDataSource dataSource,
                                                                                std::optional<qint64> ignorarId,
                                                                                QString name, QString contact);

// True when the user accepts saving a registration without the missing items.
QCoro::Task<bool> confirmarAvisoDadosIncompletosProximoPagamento(QWidget *context, bool contactMissing,
                                                                 bool documentMissing);

// "Dados já vinculados" with the message; completes when closed.
QCoro::Task<> exibirDialogoConflitoCadastroPagamento(QWidget *context, QString message);

// The user text of a failed payee save.
QString mensagemErroCadastroPagamento(const std::exception_ptr &failure);

// "Documento já cadastrado" with the block of the registration that holds it.
QCoro::Task<> exibirDialogoDocumentoDuplicadoPagamento(QWidget *context,
                                                       UsuarioPagamentoDocumentoDuplicadoException failure);

// The similar registrations, then the challenge: the typed code or none.
QCoro::Task<std::optional<QString>> exibirFluxoSuspeitaCadastroPagamento(
    QWidget *context, UsuarioPagamentoSuspectDuplicateException failure);
// True to go on with the creation.
QCoro::Task<bool> exibirCadastroSimilarEncontrado(QWidget *context, UsuarioPagamentoSuspectDuplicateException failure);
// The typed code (trimmed; Enter gives even an empty one) or none. A notice
// (the previous code was wrong) shows under the field from the start.
QCoro::Task<std::optional<QString>> exibirDesafioCodigoCadastroPagamento(
    QWidget *context, UsuarioPagamentoSuspectDuplicateException failure, std::optional<QString> aviso = std::nullopt);

}  // namespace qv
