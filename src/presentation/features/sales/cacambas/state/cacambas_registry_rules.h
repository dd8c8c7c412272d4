#pragma once

// The dumpster registry's rules, free of widgets: the create and edit forms
// and what they send, the tare as typed, the status lock, the status choices,
// the texts of a registry card and the registry's messages.
//
// Used by the registry list (widgets/cacambas_cadastradas_panel), the create
// and edit dialog (widgets/cacambas_cadastro_dialog) and the status dialog
// (widgets/cacambas_status_dialog).
#include "infrastructure/sales/sales_local_data_source_dumpsters.h"

#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace qv::cacambas {

struct CacambasRegistroTexts {
    static inline const QString tituloLista = QStringLiteral("Caçambas cadastradas");
    static inline const QString listaVazia = QStringLiteral("Nenhuma caçamba cadastrada.");
    static inline const QString cadastrar = QStringLiteral("Cadastrar caçamba");
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString editar = QStringLiteral("Editar");
    static inline const QString status = QStringLiteral("Status");
    static inline const QString excluir = QStringLiteral("Excluir");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString salvar = QStringLiteral("Salvar");

    static inline const QString tituloCadastro = QStringLiteral("Cadastrar caçamba");
    static inline const QString tituloEdicao = QStringLiteral("Editar caçamba");
    static inline const QString campoCodigo = QStringLiteral("Código da caçamba");
    static inline const QString campoModelo = QStringLiteral("Modelo");
    static inline const QString campoMedidas = QStringLiteral("Medidas");
    static inline const QString campoTara = QStringLiteral("Tara (kg)");
    static inline const QString campoStatusInicial = QStringLiteral("Status inicial");
    static inline const QString campoStatus = QStringLiteral("Status");
    static inline const QString dicaCodigo = QStringLiteral("Ex.: AAA123");
    static inline const QString dicaModelo = QStringLiteral("Ex.: 5m³ metálica");
    static inline const QString dicaMedidas = QStringLiteral("Ex.: 2,00 x 1,40 x 1,20 m");
    static inline const QString statusBloqueado =
        QStringLiteral("Status bloqueado enquanto a caçamba estiver alocada.");
    static inline const QString corDoPino = QStringLiteral("Cor do pino no mapa");
    static inline const QString tituloStatus = QStringLiteral("Alterar status");
    static inline const QString tituloExcluir = QStringLiteral("Excluir caçamba");

    static inline const QString taraInvalida = QStringLiteral("Tara inválida.");
    static inline const QString cadastrada = QStringLiteral("Caçamba cadastrada com sucesso.");
    static inline const QString falhaCadastro = QStringLiteral("Não foi possível cadastrar a caçamba.");
    static inline const QString semIdEdicao = QStringLiteral("Não foi possível identificar a caçamba para edição.");
    static inline const QString atualizada = QStringLiteral("Caçamba atualizada com sucesso.");
    static inline const QString falhaEdicao = QStringLiteral("Não foi possível editar a caçamba.");
    static inline const QString semId = QStringLiteral("Não foi possível identificar a caçamba.");
    static inline const QString alocadaNoMomento =
        QStringLiteral("Caçamba alocada no momento. Finalize a alocação antes de alterar o status.");
    static inline const QString statusAtualizado = QStringLiteral("Status atualizado.");
    static inline const QString falhaStatus = QStringLiteral("Não foi possível alterar o status.");
    static inline const QString excluida = QStringLiteral("Caçamba excluída com sucesso.");
    static inline const QString falhaExclusao = QStringLiteral("Não foi possível excluir a caçamba.");
};

// The three statuses a dumpster may have, in the order the create and edit
// dialogs offer them (shown as these very words).
inline const QStringList kStatusCacamba = {QStringLiteral("disponivel"), QStringLiteral("alocada"),
                                           QStringLiteral("manutencao")};

// The choices of the status dialog, in its order.
struct OpcaoStatusCacamba {
    QString rotulo;
    QString valor;
};
QList<OpcaoStatusCacamba> opcoesAlterarStatus();

// The row's status lower-cased, or "disponivel" when it has none.
QString statusDoFormulario(const QJsonObject &row);

// Whether the row's status may not be changed: its status is "alocada" in any
// letter case, or its alocacao_id reads 1 or more.
bool statusBloqueado(const QJsonObject &row);

// A tare as typed, in kilograms to the gram: blank is no tare; the typed
// reading of every number field ("12,5" and "12.5" alike, "1.200" is twelve
// hundred); a sign, letters, an exponent or a fourth decimal do not read.
struct TaraDigitada {
    bool valida = false;
    std::optional<double> valor;
    bool operator==(const TaraDigitada &) const = default;
};
TaraDigitada lerTaraDigitada(const QString &text);

// What the create and edit dialogs hold.
struct FormularioCacamba {
    qint64 id = 0;  // 0 for a new dumpster
    QString codigo;
    QString modelo;
    QString medidas;
    QString tara;
    // One of kStatusCacamba; or, on an edit, the row's own status when it is
    // none of them (no choice shows as chosen then).
    QString status;
    bool statusBloqueado = false;
    CorArgb cor;
    bool operator==(const FormularioCacamba &) const = default;
};

// A new dumpster: everything empty, status "disponivel", orange.
FormularioCacamba formularioCadastro();
// An existing dumpster's form: its texts, status and lock, and its current
// marker colour.
FormularioCacamba formularioEdicao(const QJsonObject &row, const QHash<qint64, CorArgb> &cores);

// What "Salvar" of the create dialog sends, or the message that keeps the
// dialog open: "Tara inválida." for a tare that does not read, "Não foi
// possível cadastrar a caçamba." for a blank code.
std::variant<SalesLocalDataSource::CacambaInput, QString> envioCadastro(const FormularioCacamba &form);

struct EnvioEdicaoCacamba {
    qint64 id = 0;
    // Empty while the status is locked, and when the row's own status is
    // none of the three and was left as it was: nothing is sent for it.
    QString status;
    SalesLocalDataSource::CacambaChange alteracao;
};
// What "Salvar" of the edit dialog sends, or "Tara inválida." (a blank tare
// leaves the stored one as it is).
std::variant<EnvioEdicaoCacamba, QString> envioEdicao(const FormularioCacamba &form);

// Why the status of a row may not be changed (no id, or locked), or none.
std::optional<QString> impedimentoAlterarStatus(const QJsonObject &row);

// The question of a delete: "Excluir permanentemente a caçamba AAA1?", with
// "#<id>" for a row without code.
QString mensagemConfirmarExclusao(const QJsonObject &row);

// The message of an edit, status change or delete that was not ok.
QString mensagemDeFalha(const SalesLocalDataSource::ResultadoOperacao &resultado, const QString &fallback);

// A registry card.
enum class IconeStatusCacamba { alocada, manutencao, disponivel };
struct CartaoCacambaTextos {
    qint64 id = 0;
    QString titulo;       // code and model, the non-empty ones, joined by " · "
    QString medidas;      // "Medidas: … · Tara: … kg"
    QString status;       // "Status: …" with the address and client when known
    IconeStatusCacamba icone = IconeStatusCacamba::disponivel;
    bool comAcoes = false;  // id above 0
    bool operator==(const CartaoCacambaTextos &) const = default;
};
CartaoCacambaTextos cartaoCacamba(const QJsonObject &row);

// The title of the registry dialog: "Caçambas cadastradas (N)".
QString tituloDialogoCadastradas(int count);

}  // namespace qv::cacambas
