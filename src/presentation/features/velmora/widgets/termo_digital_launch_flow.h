#pragma once

// Starts the signing of a digital term on the yard's tablet: the
// responsibility term of a purchase order (gathers the order, its payee and
// its item photos) and the confirmation of a load leaving the yard (from the
// lines and photos its caller gathered). Each asks before replacing a term
// already stored and runs the session dialog.
#include "domain/entities/termo_digital.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

// True only when the term was signed, accepted and stored with the order;
// false when cancelled, when the order could not be read or when the screen
// went away meanwhile.
QCoro::Task<bool> abrirTermoDigitalParaPedido(QWidget *context, QString operador, QString orderNumber);

// What the load-out term is made of, by role.
struct TermoConfirmacaoCargaSaida {
    QString clienteNome;     // the recipient; "Não identificado" when blank
    QString codigoOperacao;  // "GC" when blank
    std::optional<QDateTime> dataHora;
    QList<TermoDigitalItemImagem> fotosCarga;  // photos of the whole load
    QList<TermoDigitalItem> itens;
    QString motoristaNome;
    QString motoristaDocumento;
    QString operacaoGrupoId;  // the draft the signed PDF is stored under
    QString operador;
    QString placa;
    QString responsavelMarcacao;
    std::optional<QString> embalagemCargaNome;
    std::optional<double> embalagemCargaQtd;
};

struct TermoCargaSaidaTexts {
    static inline const QString kTermoExiste = QStringLiteral("Termo já existe");
    static inline const QString kSubstituir = QStringLiteral("Substituir e continuar");
    static inline const QString kSemMotorista =
        QStringLiteral("Informe o motorista antes de exigir assinatura do termo da carga.");
    static inline const QString kSemPlaca =
        QStringLiteral("Selecione o caminhão (placa) antes de exigir assinatura do termo.");
    static inline const QString kSemMateriais = QStringLiteral("A carga precisa de materiais para o termo.");
    static inline const QString kTitulo = QStringLiteral("Termo de carga (saída)");
};

// The load-out term: asks before replacing a term stored under the draft,
// refuses without driver, plate or lines, then runs the signing session. True
// only when the term was accepted.
QCoro::Task<bool> abrirTermoConfirmacaoCargaSaida(QWidget *context, TermoConfirmacaoCargaSaida dados);

// A photo's bytes as a term photo of that kind (compressed for sending, as a
// JPEG data address); none for empty bytes or bytes that cannot be compressed.
QCoro::Task<std::optional<TermoDigitalItemImagem>> imagemBytesParaVelmora(QByteArray bytes, QString tipo);
// Each photo in turn, in order, leaving out those that give none.
QCoro::Task<QList<TermoDigitalItemImagem>> imagensBytesParaVelmora(QList<QByteArray> fotos, QString tipo);

}  // namespace qv
