#pragma once

// The rules of the material lines of a load draft: what the operator types
// into the line-entry fields, the suggestion list of the material field, the
// body of a new line, and how lines and the load's summary are written on
// screen. No widget here: the load tab's panels call these.
#include "domain/entities/material_item.h"
#include "presentation/features/sales/balanceiro/state/carga_rascunho_linha.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct CargaLinhasTexts {
    static inline const QString chegada = QStringLiteral("Chegada");
    static inline const QString saida = QStringLiteral("Saída");
    static inline const QString cliente = QStringLiteral("Cliente");
    static inline const QString caminhao = QStringLiteral("Caminhão");
    static inline const QString motorista = QStringLiteral("Motorista");
    static inline const QString limparCliente = QStringLiteral("Limpar cliente");
    static inline const QString limparCaminhao = QStringLiteral("Limpar caminhão");
    static inline const QString limparMotorista = QStringLiteral("Limpar motorista");
    static inline const QString material = QStringLiteral("Material");
    static inline const QString materialDica = QStringLiteral("Digite para buscar material cadastrado...");
    static inline const QString quantidade = QStringLiteral("Quantidade");
    static inline const QString quantidadeAjuda = QStringLiteral("Vazio = sem peso");

    static inline const QString selecioneCaminhao = QStringLiteral("Selecione o caminhão.");
    static inline const QString selecioneMaterial = QStringLiteral("Selecione um material cadastrado na lista.");
    static inline const QString informeMaterial = QStringLiteral("Informe o material.");
    static inline const QString quantidadeInvalida =
        QStringLiteral("Quantidade inválida. Deixe vazio para registrar sem peso.");
    static inline const QString semRascunho = QStringLiteral("Não foi possível iniciar o rascunho.");
    static inline const QString falhaGravar = QStringLiteral("Falha ao gravar o material.");
    static inline const QString falhaRemover = QStringLiteral("Não foi possível remover o material.");

    static inline const QString resumoOperacao = QStringLiteral("Operação");
    static inline const QString resumoCliente = QStringLiteral("Cliente");
    static inline const QString resumoSentido = QStringLiteral("Sentido");
    static inline const QString resumoPesoTotal = QStringLiteral("Peso Total");
    static inline const QString resumoItens = QStringLiteral("Itens");
    static inline const QString resumoCaminhao = QStringLiteral("Caminhão");
    static inline const QString resumoMotorista = QStringLiteral("Motorista");
    static inline const QString resumoData = QStringLiteral("Data");
    static inline const QString alterarDataHora = QStringLiteral("Alterar data/hora");
    static inline const QString naoIdentificado = QStringLiteral("Não identificado");
    static inline const QString vazio = QStringLiteral("—");
    static inline const QString entrada = QStringLiteral("Entrada");

    static inline const QString semPeso = QStringLiteral("sem peso");
    static inline const QString verFotos = QStringLiteral("Ver fotos");
    static inline const QString removerMaterial = QStringLiteral("Remover material");
    static inline const QString embalagemOpcional = QStringLiteral("Bags/pallets (opcional)");
};

// ----- the quantity field -----

// What the quantity field holds: a weight, nothing (a line without weight), or
// a text that is not a weight above zero. Read the way the rest of the program
// reads typed numbers: "2,5" is 2.5, "1.500" is 1500, "1.234,5" is 1234.5;
// "0", "0,0" and "2,5,1" are refused.
struct QuantidadeLinhaLida {
    bool invalida = false;
    std::optional<double> pesoKg;  // none: a line without weight
};
QuantidadeLinhaLida lerQuantidadeLinha(const QString &texto);

// ----- the suggestion list of the material field -----

inline constexpr int kMaxSugestoesMaterial = 40;

// The first 40 active materials, in catalogue order, whose name or code holds
// the trimmed text (case ignored); none for a blank text.
QList<MaterialItem> materiaisFiltrados(const QList<MaterialItem> &catalogo, const QString &texto);

// The material an Enter without the list takes: the first active one of the
// whole catalogue whose name or code holds the trimmed text (no limit).
std::optional<MaterialItem> primeiroMaterialCorrespondente(const QList<MaterialItem> &catalogo,
                                                           const QString &texto);

// Whether the list floats under the field and which row is highlighted. The
// list shows while `visivel` is set and there are matches; `destacado` is an
// index into the current matches, -1 for none.
struct SugestoesMaterialEstado {
    bool visivel = false;
    int destacado = -1;

    bool mostrada(qsizetype correspondencias) const { return visivel && correspondencias > 0; }

    // Every change of the text: shown for a non-blank text, the first row
    // highlighted when there is one.
    void aoMudarTexto(const QString &texto, qsizetype correspondencias);
    // The focus entering (a non-blank text shows the list again) or leaving
    // (hidden).
    void aoMudarFoco(bool ganhou, const QString &texto, qsizetype correspondencias);
    // Down and Up move the highlight while the list shows, clamped to the
    // rows (no wrap-around); Escape hides it while it is meant to be visible,
    // even without matches. True when the key was one of these.
    enum class Tecla { baixo, cima, escape };
    bool aoTeclar(Tecla tecla, qsizetype correspondencias);
    // A material applied, or the fields cleared.
    void esconder();
};

// ----- a new line -----

// What a new line of the draft is sent with.
struct NovaLinhaCarga {
    QString placa;
    std::optional<qint64> caminhaoId;
    QDateTime saidaEm;
    QString sentido;                     // "ENTRADA" or "SAIDA"
    std::optional<QString> clienteNome;  // the name for requests, when there is one
    MaterialItem material;
    std::optional<double> pesoKg;        // none: a line without weight
    QString usuarioLogin;                // "unknown" when nobody is logged in
    QString linhaKey;
    std::optional<qint64> motoristaId;
    QString motoristaNome;
};

// The load's date and time as the service takes it: ISO 8601, local, without
// a zone, with milliseconds ("2026-03-04T07:05:09.000").
QString saidaEmTexto(const QDateTime &quando);

// The body of the new line, without the device fields (the tab adds them).
QJsonObject corpoNovaLinhaCarga(const NovaLinhaCarga &linha);

// The line key that follows the counter value: "l" and the number.
QString chaveLinhaCarga(int contador);

// An integer of the service's answer: an integer value as it is, any other
// value through its text; none when it does not read as one.
std::optional<qint64> inteiroDaResposta(const QJsonValue &valor);

// The line the tab keeps after the service stored it under `id`.
ItemCargaRascunho linhaAdicionada(const NovaLinhaCarga &linha, qint64 id);

// After an add whose answer was lost, the line the service holds under that
// key, unless the list already has it (by key or by id). None when the
// service has none: nothing was stored.
std::optional<ItemCargaRascunho> linhaGravadaSobChave(const QList<ItemCargaRascunho> &linhasAtuais,
                                                     const QList<ItemCargaRascunho> &linhasDoGrupo,
                                                     const QString &chave);

// ----- how lines and the summary are written -----

// "1200.0 kg", "12.5 kg" (the shortest decimal form, a point, at least one
// decimal); "sem peso" for a line without weight.
QString pesoLinhaTexto(const ItemCargaRascunho &linha);
// "3 Big bag" (the quantity rounded and the name), or "Bags/pallets
// (opcional)" for a line without packaging.
QString embalagemLinhaTexto(const ItemCargaRascunho &linha);
// The sum of the weights of the weighed lines.
double pesoTotalItens(const QList<ItemCargaRascunho> &linhas);
// "1.234,50 KG".
QString pesoTotalTexto(double pesoKg);
// "Entrada" for "ENTRADA", else "Saída".
QString sentidoResumoTexto(const QString &sentido);
// "Não identificado", the trimmed name, or "—".
QString clienteResumoTexto(bool naoIdentificado, const QString &nome);
// The text, trimmed, or "—" when blank.
QString textoOuTraco(const QString &texto);
// "dd/MM/yyyy HH:mm".
QString dataResumoTexto(const QDateTime &quando);

}  // namespace qv
