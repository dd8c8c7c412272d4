#include "domain/entities/pesagem_camera_operacional.h"

#include "domain/entities/pesagem_ticket_operacional.h"

namespace qv {

namespace {

struct PesagemEtapa {
    const char *status;
    const char *label;
    PesagemCameraOperacional camera;
};

constexpr std::array<PesagemEtapa, 7> kPesagemEtapas{{
    {pesagem_status::aguardandoEntrada, "Aguardando entrada", PesagemCameraOperacional::entradaFrontal},
    {pesagem_status::primeiraPesagem, "Primeira pesagem", PesagemCameraOperacional::entradaFrontal},
    {pesagem_status::descarregando, "Descarregando", PesagemCameraOperacional::saidaTraseira},
    {pesagem_status::aguardandoRetorno, "Aguardando retorno", PesagemCameraOperacional::saidaTraseira},
    {pesagem_status::confirmarDescarga, "Confirmar descarga", PesagemCameraOperacional::lateralPatio},
    {pesagem_status::finalizado, "Finalizado", PesagemCameraOperacional::ocrPlaca},
    {pesagem_status::cancelado, "Cancelado", PesagemCameraOperacional::ocrPlaca},
}};

const PesagemEtapa *pesagemEtapaOf(const QString &status) {
    for (const PesagemEtapa &etapa : kPesagemEtapas) {
        if (status == QLatin1String(etapa.status)) {
            return &etapa;
        }
    }
    return nullptr;
}

}  // namespace

int pesagemCameraIndex(PesagemCameraOperacional camera) { return static_cast<int>(camera); }

QString pesagemCameraCodigo(PesagemCameraOperacional camera) {
    switch (camera) {
    case PesagemCameraOperacional::entradaFrontal:
        return QStringLiteral("entrada_frontal");
    case PesagemCameraOperacional::saidaTraseira:
        return QStringLiteral("saida_traseira");
    case PesagemCameraOperacional::lateralPatio:
        return QStringLiteral("lateral_patio");
    case PesagemCameraOperacional::ocrPlaca:
        break;
    }
    return QStringLiteral("ocr_placa");
}

QString pesagemCameraLabel(PesagemCameraOperacional camera) {
    switch (camera) {
    case PesagemCameraOperacional::entradaFrontal:
        return QStringLiteral("Entrada frontal");
    case PesagemCameraOperacional::saidaTraseira:
        return QStringLiteral("Saida / traseira");
    case PesagemCameraOperacional::lateralPatio:
        return QStringLiteral("Lateral / patio");
    case PesagemCameraOperacional::ocrPlaca:
        break;
    }
    return QStringLiteral("OCR / placa");
}

QString pesagemCameraLegendaEtapa(PesagemCameraOperacional camera) {
    switch (camera) {
    case PesagemCameraOperacional::entradaFrontal:
        return QStringLiteral("ENTRADA / PRIMEIRA PESAGEM");
    case PesagemCameraOperacional::saidaTraseira:
        return QStringLiteral("RETORNO / SAIDA");
    case PesagemCameraOperacional::lateralPatio:
        return QStringLiteral("CONFERENCIA DESCARGA");
    case PesagemCameraOperacional::ocrPlaca:
        break;
    }
    return QStringLiteral("VALIDACAO PLACA");
}

QString pesagemStatusLabel(const QString &status) {
    const PesagemEtapa *etapa = pesagemEtapaOf(status);
    return etapa ? QString::fromUtf8(etapa->label) : status;
}

QString pesagemStatusLabel(const PesagemTicketOperacional *ticket) {
    return ticket ? pesagemStatusLabel(ticket->status()) : QStringLiteral("—");
}

PesagemCameraOperacional pesagemCameraDaEtapa(const QString &status) {
    const PesagemEtapa *etapa = pesagemEtapaOf(status);
    return etapa ? etapa->camera : PesagemCameraOperacional::ocrPlaca;
}

PesagemCameraOperacional pesagemCameraDaEtapa(const PesagemTicketOperacional *ticket) {
    return ticket ? pesagemCameraDaEtapa(ticket->status()) : PesagemCameraOperacional::entradaFrontal;
}

}  // namespace qv
