#pragma once

// Registering a load of the load tab, without widgets: the texts it shows,
// the summary values of the confirmation, the name an operation photo goes up
// under, the body that turns the draft into finished load records, the answer
// it reads back, how a lost answer is recognised from a re-read of the draft
// group, and the coupon data of the registered load.
#include "presentation/features/sales/balanceiro/state/carga_rascunho_linha.h"
#include "utils/receipts/carga_cupom_pdf.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct CargaRegistroTexts {
    static inline const QString kSemLinhas = QStringLiteral("Adicione ao menos um material.");
    static inline const QString kSemCaminhao = QStringLiteral("Selecione o caminhão.");
    static inline const QString kRascunhoInvalido =
        QStringLiteral("Rascunho inválido. Adicione os materiais novamente.");
    static inline const QString kSemResponsavel = QStringLiteral("Selecione o responsável pela marcação.");
    static inline const QString kTermoRecusado =
        QStringLiteral("Registro cancelado: o termo da carga de saída não foi aceito.");
    static inline const QString kTituloResponsavel = QStringLiteral("Responsável pela marcação");

    // Operation photos of the whole load.
    static inline const QString kFotoSemRascunho = QStringLiteral("Adicione materiais antes de fotografar a carga.");
    static inline const QString kFotoMaximo = QStringLiteral("Máximo de 8 fotos da carga.");
    static inline const QString kFotoIlegivel = QStringLiteral("Não foi possível ler a imagem.");
    static inline const QString kFotoFalhaGravar = QStringLiteral("Falha ao gravar a foto da carga.");
    static inline const QString kFotoGravada = QStringLiteral("Foto da carga gravada.");
    static inline const QString kFotoFalhaRemover = QStringLiteral("Não foi possível remover a foto.");
    static inline const QString kFotoEscolherTitulo = QStringLiteral("Foto da carga");

    // "Falha ao registrar Saída de carga."
    static QString falhaRegistrar(const QString &rotulo) {
        return QStringLiteral("Falha ao registrar ") + rotulo + QStringLiteral(" de carga.");
    }
};

// At most this many photos of the whole load.
inline constexpr int kMaxFotosOperacaoCarga = 8;

// What the tab holds of a load when it is registered, as plain values.
struct CargaRegistroCarga {
    QString sentido;                  // "ENTRADA" or "SAIDA"
    QString codigoOperacao;           // "GC-12", empty without a number
    std::optional<QString> placa;
    std::optional<qint64> caminhaoId;
    std::optional<QString> clienteNome;  // the client name sent (none without a client)
    std::optional<qint64> motoristaId;
    QString motoristaNome;
    QList<ItemCargaRascunho> linhas;
};

namespace carga_registro {

// "Chegada" for an arrival, "Saída" otherwise.
QString rotuloSentido(const QString &sentido);
// "Entrada de carga" for an arrival, "Saída de carga" otherwise.
QString tituloSentido(const QString &sentido);
bool ehSaida(const QString &sentido);

// "1.234,50": two decimals, thousands grouped, in Brazilian Portuguese.
QString pesoTexto(double kg);
// The sum of the weights of the weighed lines.
double pesoTotal(const QList<ItemCargaRascunho> &linhas);
bool algumaLinhaComEmbalagem(const QList<ItemCargaRascunho> &linhas);
// "• Cobre — 1.234,50 kg· 3 Bag" (the packaging part is trimmed, so its dot
// follows the weight directly), "• Papelão — sem peso".
QString linhaResumo(const ItemCargaRascunho &linha);

// The name an operation photo is uploaded under: a picture's extension
// (".png", ".jpeg", ".jpg", any case) becomes ".jpg", any other name gets
// ".jpg" appended ("foto.gif" → "foto.gif.jpg"); without a name
// "carga_<ms since 1970>.jpg".
QString nomeArquivoFoto(const QString &nomeEscolhido, qint64 agoraMs);

// The employee's name as the registration sends it (trimmed text), and its
// code (none when it does not read as an integer).
QString nomeResponsavel(const QJsonObject &funcionario);
std::optional<qint64> codigoResponsavel(const QJsonObject &funcionario);

// The registration's body before the device fields are added: user login,
// the responsible person, the load's header, then every entry of the whole
// load's packaging answer.
QJsonObject corpoRegistro(const CargaRegistroCarga &carga, const QString &usuarioLogin,
                          const QJsonObject &responsavel, const QJsonObject &embalagemCarga);

// How many records the service wrote: its `count`, else the number of lines.
int contagemRegistrada(const QJsonObject &resposta, int linhas);
// "Saída de carga registrada." for one, "3 registros de Saída gravados." otherwise.
QString mensagemRegistrada(int contagem, const QString &rotulo);

// Whether a re-read of the draft group shows it registered: the group has
// records and none of them is still a draft. An empty answer tells nothing.
bool grupoRegistrado(const QList<QJsonObject> &registrosDoGrupo);

// The whole load's packaging as the term and the coupon read it: the name
// trimmed (empty when missing), the count (none when missing or unreadable).
QString embalagemCargaNome(const QJsonObject &embalagemCarga);
std::optional<double> embalagemCargaQtd(const QJsonObject &embalagemCarga);

// The coupon of the load as it is at `quando`. When no line carries
// packaging of its own and the whole load has some, the first coupon line
// that shows no packaging (else the first line) carries the load's.
CargaCupomDados montarCupom(const CargaRegistroCarga &carga, const QJsonObject &embalagemCarga,
                            const QString &responsavelNome, const QDateTime &quando);

// The answer of the coupon offer.
enum class OfertaCupom { nao, cupom, pdfA4 };
std::optional<OfertaCupom> ofertaCupomDe(const QString &resposta);
// "Escolha o formato para saída de carga GC-12."
QString ofertaTexto(const CargaCupomDados &cupom);

}  // namespace carga_registro

}  // namespace qv
