#pragma once

// The rules of the punch invalidation and reactivation dialog: when its
// primary button may act, the reason field's label, and the answer it closes
// with. Pure values; the dialog only shows them.
#include "domain/entities/ponto_categoria_invalidacao.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace qv {

namespace PontoInvalidarTexts {
inline const QString kTituloInvalidar = QStringLiteral("Invalidar batida?");
inline const QString kTituloReativar = QStringLiteral("Reativar batida?");
inline const QString kTextoInvalidar =
    QStringLiteral("A batida permanecerá no histórico, mas será ignorada na apuração.");
inline const QString kTextoReativar = QStringLiteral("A batida voltará a entrar na apuração de horas.");
inline const QString kCiente = QStringLiteral("Estou ciente da inconsistência");
inline const QString kCategoria = QStringLiteral("Categoria");
inline const QString kMotivoReativacao = QStringLiteral("Motivo da reativação");
inline const QString kMotivoOutro = QStringLiteral("Descreva o motivo");
inline const QString kMotivoOpcional = QStringLiteral("Detalhe (opcional)");
inline const QString kCancelar = QStringLiteral("Cancelar");
inline const QString kInvalidar = QStringLiteral("Invalidar");
inline const QString kReativar = QStringLiteral("Reativar");
}  // namespace PontoInvalidarTexts

// The dialog's answer. A reactivation answers category `outro` and the
// inconsistency acknowledged.
struct PontoInvalidarResultado {
    PontoCategoriaInvalidacao categoria = PontoCategoriaInvalidacao::outro;
    QString motivo;  // trimmed, possibly empty
    bool inconsistenciaConfirmada = false;

    bool operator==(const PontoInvalidarResultado &other) const = default;
};

// What the dialog holds while it is open.
struct PontoInvalidarForm {
    bool reativacao = false;
    PontoCategoriaInvalidacao categoria = PontoCategoriaInvalidacao::duplicata;
    QString motivo;          // as typed
    bool comAviso = false;   // a consistency warning is shown
    bool ciente = false;     // "Estou ciente da inconsistência" ticked
};

// At least 3 characters of trimmed reason for a reactivation, 5 for the
// category `outro`; any other category takes an empty reason.
bool pontoInvalidarMotivoValido(const PontoInvalidarForm &form);
// The reason is valid and, with a warning shown, it was acknowledged.
bool pontoInvalidarPodeConfirmar(const PontoInvalidarForm &form);
// The answer of the primary button; none while it may not act.
std::optional<PontoInvalidarResultado> pontoInvalidarResultado(const PontoInvalidarForm &form);
// The reason field's label for the form's kind and category.
QString pontoInvalidarRotuloMotivo(const PontoInvalidarForm &form);

}  // namespace qv

Q_DECLARE_METATYPE(qv::PontoInvalidarResultado)
