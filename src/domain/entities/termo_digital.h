#pragma once

// The records that carry a digital term (the responsibility term of a
// purchase, or the confirmation of a load leaving the yard) from the screen
// that builds it, through the signing session on the yard's tablet, to the
// evidence PDF and the reading aloud. A payload is built once and then only
// read; a session is filled in as the tablet reports the signing.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace qv {

// One photo of a term: its kind as the source gave it and the image as a data
// URL ("data:image/jpeg;base64,...").
struct TermoDigitalItemImagem {
    QString tipo;
    QString dataUrl;

    QJsonObject toJson() const;
    bool operator==(const TermoDigitalItemImagem &) const = default;
};

// One material line of a term.
struct TermoDigitalItem {
    QString nome;
    double quantidade = 0;
    QString unidade = QStringLiteral("kg");
    double valorUnitario = 0;
    QString embalagemNome;
    std::optional<double> embalagemQtd;
    QList<TermoDigitalItemImagem> imagens;

    bool temImagens() const { return !imagens.isEmpty(); }
    QJsonObject toJson(bool incluirImagens = true) const;
    bool operator==(const TermoDigitalItem &) const = default;
};

// What a term says.
struct TermoDigitalPayload {
    QString orderNumber;  // the order, or the load operation's code
    QString textoLegal;
    QList<TermoDigitalItem> itens;
    QList<TermoDigitalItemImagem> imagensExtras;  // photos of the whole load
    QString nomeQuemTrouxe;
    QString documentoQuemTrouxe;
    QString nomeBeneficiario;
    QString documentoBeneficiario;
    QString chavePix;
    QString nomeEmpresa;
    std::optional<double> totalPedido;
    std::optional<QDateTime> dataHoraPedido;
    QString tipoFluxo = QStringLiteral("compra");
    QString placa;
    QString motoristaNome;
    QString motoristaDocumento;
    QString destinatarioNome;
    QString responsavelMarcacao;
    QString embalagemCargaNome;
    std::optional<double> embalagemCargaQtd;

    QJsonObject toJson() const;
    // The load data added, in this order, to the body that creates a signing
    // session.
    QList<QPair<QString, QJsonValue>> toVelmoraApiExtras() const;
    bool isCargaSaida() const;
    bool operator==(const TermoDigitalPayload &) const = default;
};

enum class TermoDigitalFase { aguardandoCliente, lendo, assinado, selfieCapturada, aceito, cancelado };

// "TermoDigitalFase.<name>".
QString termoDigitalFaseText(TermoDigitalFase fase);
// The phase of a session from the service's phase word.
TermoDigitalFase termoDigitalFaseFromRemote(const QString &fase);

// One signing session of a payload, with what the tablet sent back.
struct TermoDigitalSession {
    TermoDigitalPayload payload;
    QString operador = QStringLiteral("operador");
    bool vincularPedido = false;     // the signed PDF becomes an attachment of the order
    bool vincularSaidaCarga = false; // the signed PDF is stored with the load exit
    QString operacaoGrupoId;
    QString titulo = QStringLiteral("Termo digital");
    TermoDigitalFase fase = TermoDigitalFase::aguardandoCliente;
    std::optional<QByteArray> assinatura;  // PNG
    std::optional<QByteArray> selfie;      // JPEG
    std::optional<QString> clientIp;
    std::optional<QString> deviceId;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> userAgent;
    std::optional<QDateTime> assinadoEm;
    std::optional<QDateTime> selfieEm;
    std::optional<QDateTime> aceitoEm;
    bool dadosConfirmados = false;
};

}  // namespace qv
