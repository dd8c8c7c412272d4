#pragma once

// The load tab's state ("Entrada/Saída de carga"): one load arriving at the
// yard or leaving it, kept as a draft group on the service while it is being
// put together, and the rules that read the service's draft records.
//
// The state is a plain value held by CargaRascunhoController; the tab and its
// panels read it and change it only through the controller's updateState.
#include "domain/entities/material_item.h"
#include "presentation/features/sales/balanceiro/state/carga_rascunho_linha.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// Direction values as the service writes them.
inline const QString kCargaSentidoEntrada = QStringLiteral("ENTRADA");
inline const QString kCargaSentidoSaida = QStringLiteral("SAIDA");
// The name a load without an identified client is sent with.
inline const QString kCargaClienteNaoIdentificado = QStringLiteral("Usuário não identificado");
// The status of a line that is still part of a draft.
inline const QString kCargaStatusRascunho = QStringLiteral("RASCUNHO");

struct EntradaSaidaCargaState {
    // "ENTRADA" (shown as "Chegada") or "SAIDA" ("Saída").
    QString sentido = kCargaSentidoSaida;
    // The load's date and time, sent with each new line.
    QDateTime dataHora;

    bool carregando = true;
    std::optional<QString> erroCarga;
    // On from the registration request until its coupon offer has finished.
    bool registrando = false;

    // Supply items offered as packaging, each with its balance under "_saldo".
    QList<QJsonObject> embalagens;
    QList<MaterialItem> materiais;

    // The client: set only through the client pick.
    bool clienteNaoIdentificado = false;
    QString clienteNome;

    // The truck, set by the truck picker.
    std::optional<qint64> caminhaoId;
    std::optional<QString> placa;
    std::optional<QString> proprietarioTipo;
    std::optional<QString> proprietarioClienteNome;

    // The driver, set by the driver picker.
    std::optional<qint64> motoristaId;
    std::optional<QString> motoristaNome;
    std::optional<QString> motoristaDocumento;

    // The draft lines in order of adding, and the photos of the whole load.
    QList<ItemCargaRascunho> itens;
    QList<ImagemCargaRascunho> imagensOperacao;

    // The draft group on the service and its operation number.
    std::optional<QString> grupoId;
    std::optional<qint64> numeroOperacao;
    // The number behind the line keys "l1", "l2"… Never goes back, so a new
    // key is never one a line of the draft already carries.
    int contadorLinhas = 0;

    // This computer's identity, cached once resolved.
    std::optional<QString> dispositivoId;
    std::optional<QString> dispositivoNome;

    // The notice about a draft open on another computer.
    std::optional<QString> aviso;

    // The material entry of the left panel.
    std::optional<MaterialItem> materialSelecionado;
    QString materialTexto;
    QString quantidadeTexto;
    bool sugestoesVisiveis = false;
    int sugestaoDestacada = -1;

    bool operator==(const EntradaSaidaCargaState &other) const;
};

// ----- reading the service's records -----

// An integer field: an integer value as it is, anything else through its text
// as a decimal integer; none when missing or unreadable.
std::optional<qint64> cargaInteiro(const QJsonValue &value);
// A decimal field: the value's text with "," read as "."; none when missing
// or unreadable.
std::optional<double> cargaDecimal(const QJsonValue &value);
// True for true, 1, or the texts "1", "true", "t", "sim" (any case, trimmed).
bool cargaVerdadeiro(const QJsonValue &value);

// A load record of the group as a draft line; posicao is the line's place
// among the group's draft lines (1 for the first), giving "l<posicao>" when
// the record has no key.
ItemCargaRascunho itemCargaDeRegistro(const QJsonObject &registro, int posicao);

// The number of a line key "l<n>", or none for any other key.
std::optional<int> numeroChaveLinha(const QString &key);
// The counter after restoring these lines: past the number of lines and past
// the highest number any of their keys carries ("l1", "l3" give 3, so the
// next key is "l4").
int contadorAposRestauro(const QList<ItemCargaRascunho> &itens, int atual = 0);

// ----- what the requests send -----

// The client name to send: "Usuário não identificado" for the not-identified
// flag, else the trimmed name when not empty, else none.
std::optional<QString> cargaClienteNomePayload(const EntradaSaidaCargaState &state);
bool cargaTemCliente(const EntradaSaidaCargaState &state);
// "GC-<n>" when the operation number is 1 or more, else none.
std::optional<QString> cargaCodigoOperacao(const EntradaSaidaCargaState &state);
// Whether the tab holds anything worth asking before it is discarded.
bool cargaTemConteudo(const EntradaSaidaCargaState &state);

// The body that creates the draft (before the device fields are added).
QJsonObject cargaCorpoCriacaoRascunho(const EntradaSaidaCargaState &state, const QString &usuarioLogin);
// The body that writes the draft's header: as the creation, with
// "cliente_nome" always present (null without a client), so a cleared client
// is cleared on the service too.
QJsonObject cargaCorpoCabecalhoRascunho(const EntradaSaidaCargaState &state, const QString &usuarioLogin);
// body with "dispositivo_id" and "dispositivo_nome" set from the cached
// identity (each only when not empty after trimming).
QJsonObject cargaPayloadDispositivo(const EntradaSaidaCargaState &state, const QJsonObject &body);

// The banner text for a draft of another computer (name "outro computador"
// when the draft carries none).
QString cargaAvisoOutroComputador(const QString &dispositivoNome);

// Resets after a registration (keepSentido) or a discard (direction "SAIDA"):
// no draft, lines, photos, client, truck, driver, notice or material entry;
// the date and time become agora. The line counter is kept.
void cargaLimparOperacao(EntradaSaidaCargaState &state, bool manterSentido, const QDateTime &agora);

}  // namespace qv
