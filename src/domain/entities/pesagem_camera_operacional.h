#pragma once

#include <QString>

#include <array>

namespace qv {

struct PesagemTicketOperacional;

// The four camera positions of the truck weighing screen, in the order the
// step caption counts them. Each carries the code sent to the service as
// `tipo_camera` and the label the operator reads.
enum class PesagemCameraOperacional { entradaFrontal = 0, saidaTraseira = 1, lateralPatio = 2, ocrPlaca = 3 };

inline constexpr std::array<PesagemCameraOperacional, 4> kPesagemCameras{
    PesagemCameraOperacional::entradaFrontal, PesagemCameraOperacional::saidaTraseira,
    PesagemCameraOperacional::lateralPatio, PesagemCameraOperacional::ocrPlaca};

int pesagemCameraIndex(PesagemCameraOperacional camera);
// "entrada_frontal", "saida_traseira", "lateral_patio", "ocr_placa".
QString pesagemCameraCodigo(PesagemCameraOperacional camera);
// "Entrada frontal", "Saida / traseira", "Lateral / patio", "OCR / placa".
QString pesagemCameraLabel(PesagemCameraOperacional camera);
// The screen's caption of the step the camera belongs to.
QString pesagemCameraLegendaEtapa(PesagemCameraOperacional camera);

// The status vocabulary of a ticket. The service sets the status; the client
// only compares it, exactly (case and blanks matter).
namespace pesagem_status {
inline constexpr auto aguardandoEntrada = "AGUARDANDO_ENTRADA";
inline constexpr auto primeiraPesagem = "PRIMEIRA_PESAGEM";
inline constexpr auto descarregando = "DESCARREGANDO";
inline constexpr auto aguardandoRetorno = "AGUARDANDO_RETORNO";
inline constexpr auto confirmarDescarga = "CONFIRMAR_DESCARGA";
inline constexpr auto finalizado = "FINALIZADO";
inline constexpr auto cancelado = "CANCELADO";
}  // namespace pesagem_status

// The label a status shows: the vocabulary's, else the text itself.
QString pesagemStatusLabel(const QString &status);
// "—" when no ticket is on screen, else the label of its status.
QString pesagemStatusLabel(const PesagemTicketOperacional *ticket);
// The camera of a status's step (any unknown text, also the empty one: OCR / placa).
PesagemCameraOperacional pesagemCameraDaEtapa(const QString &status);
// Entrance camera when no ticket is on screen.
PesagemCameraOperacional pesagemCameraDaEtapa(const PesagemTicketOperacional *ticket);

}  // namespace qv
