#pragma once

// What the truck weighing screen's identification fields and camera panel
// decide without a widget: the texts they show, the client and driver taken
// from a pick, the DVR channel of each camera position and the media record
// of a camera picture.
#include "domain/entities/contact_summary.h"
#include "domain/entities/dvr_config.h"
#include "domain/entities/motorista_item.h"
#include "domain/entities/pesagem_camera_operacional.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "infrastructure/sales/sales_local_data_source_pesagem.h"

#include <QString>

#include <optional>

namespace qv {

struct PesagemIdentificacaoTexts {
    static inline const QString placaCavalo = QStringLiteral("Placa cavalo");
    static inline const QString placaCarreta = QStringLiteral("Placa carreta");
    static inline const QString motorista = QStringLiteral("Motorista");
    static inline const QString transportadora = QStringLiteral("Transportadora");
    static inline const QString cliente = QStringLiteral("Cliente");
    static inline const QString buscarMotorista = QStringLiteral("Buscar motorista");
    static inline const QString cadastrarMotorista = QStringLiteral("Cadastrar motorista");
    static inline const QString selecionarCliente = QStringLiteral("Selecionar cliente");
    // Motorista "Ana" cadastrado.
    static QString motoristaCadastrado(const QString &nome) {
        return QStringLiteral("Motorista \"") + nome + QStringLiteral("\" cadastrado.");
    }
};

struct PesagemCamerasTexts {
    static inline const QString titulo = QStringLiteral("Cameras (2x2)");
    static inline const QString configurarDvr = QStringLiteral("Configurar DVR");
    static inline const QString capturarFoto = QStringLiteral("Capturar foto");
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString abraTicket = QStringLiteral("Abra ou crie um ticket primeiro.");
    static inline const QString falhaMidia = QStringLiteral("Falha ao registrar midia.");
    // Midia registrada (Entrada frontal).
    static QString midiaRegistrada(PesagemCameraOperacional camera) {
        return QStringLiteral("Midia registrada (") + pesagemCameraLabel(camera) + QStringLiteral(").");
    }
    // DVR "Pátio" configurado.
    static QString dvrConfigurado(const QString &nome) {
        return QStringLiteral("DVR \"") + nome + QStringLiteral("\" configurado.");
    }
};

// The client list of the picker holds at most this many clients.
inline constexpr int kPesagemClientesLimite = 500;
// The driver list of this screen's picker.
inline constexpr int kPesagemMotoristasLimite = 500;

// The picked client's id read as a whole number: none when it has no id or
// the id is not a number.
std::optional<qint64> pesagemClienteId(const ContactSummary &cliente);

// "Placa cavalo" after a driver was taken: the driver's default plate, trimmed
// and in upper case, when the field is blank and the driver has one; none
// when the field keeps what it holds.
std::optional<QString> pesagemPlacaCavaloDoMotorista(const QString &placaAtual, const MotoristaItem &motorista);

// The camera marked for the ticket on screen: the camera of its status's
// step, a ticket without a status counting as one waiting to come in (so the
// entrance camera, as without a ticket).
PesagemCameraOperacional pesagemCameraDestacada(const PesagemTicketOperacional *ticket);

// The DVR channel a camera position shows: the DVR's tare channel at the
// entrance, its gross channel at the exit, 3 and 4 for the yard's side and the
// plate reader.
int pesagemCameraCanal(const DvrConfig &dvr, PesagemCameraOperacional camera);

// What identifies a thumbnail's live view: "<dvr id>-<channel>-<code>-<restart>".
// A change of any part means a new view.
QString pesagemCameraChaveView(const DvrConfig &dvr, PesagemCameraOperacional camera, int reinicio);

// The record of a camera picture taken on the ticket: its status as the step,
// the latest weighing's id when it has one, the camera's code.
SalesLocalDataSource::PesagemMidia pesagemMidiaManual(const PesagemTicketOperacional &ticket, qint64 operadorId,
                                                      PesagemCameraOperacional camera);

}  // namespace qv
